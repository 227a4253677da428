# Assembles the sample skin's sources in STAGE: every file of SOURCE, with
# the layouts of LAYOUTS merged in. A layout file (layouts/*.xml) holds one
# <fragment> with any of <dsfont>, <dscursor>, <dsimage>, <dsstyle>, <dsrgn>,
# <dsplugin> and <ducontrol>; their contents are inserted at the end of the
# same section of config.xml. Scripts (layouts/*.js) are appended to
# RuriveRI.js and pictures (layouts/*.png, *.bmp, *.cur, *.ico, *.gif,
# *.jpg) are copied beside it. Fragments are taken in name order.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(GLOB sources ${SOURCE}/*)
file(COPY ${sources} DESTINATION ${STAGE})

file(READ ${SOURCE}/config.xml config)
file(GLOB fragments ${LAYOUTS}/*.xml)
list(SORT fragments)
foreach(section dsfont dscursor dsimage dsstyle dsrgn dsplugin ducontrol)
  set(added "")
  foreach(fragment ${fragments})
    file(READ ${fragment} text)
    string(FIND "${text}" "<${section}>" open)
    if(open EQUAL -1)
      continue()
    endif()
    string(FIND "${text}" "</${section}>" close)
    if(close LESS open)
      message(FATAL_ERROR "${fragment}: <${section}> is not closed")
    endif()
    string(LENGTH "<${section}>" tag)
    math(EXPR begin "${open} + ${tag}")
    math(EXPR length "${close} - ${begin}")
    string(SUBSTRING "${text}" ${begin} ${length} body)
    string(APPEND added "${body}")
  endforeach()
  if(added STREQUAL "")
    continue()
  endif()
  string(FIND "${config}" "</${section}>" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "config.xml has no <${section}> section")
  endif()
  string(SUBSTRING "${config}" 0 ${at} head)
  string(SUBSTRING "${config}" ${at} -1 tail)
  string(REGEX REPLACE "[ \t]+$" "" head "${head}")
  set(config "${head}${added}  ${tail}")
endforeach()
file(WRITE ${STAGE}/config.xml "${config}")

file(READ ${SOURCE}/RuriveRI.js script)
file(GLOB scripts ${LAYOUTS}/*.js)
list(SORT scripts)
foreach(part ${scripts})
  file(READ ${part} text)
  string(APPEND script "\n${text}")
endforeach()
file(WRITE ${STAGE}/RuriveRI.js "${script}")

file(GLOB pictures ${LAYOUTS}/*.png ${LAYOUTS}/*.bmp ${LAYOUTS}/*.cur ${LAYOUTS}/*.ico ${LAYOUTS}/*.gif
     ${LAYOUTS}/*.jpg)
if(pictures)
  file(COPY ${pictures} DESTINATION ${STAGE})
endif()

# The names to pack, relative to the stage.
file(GLOB staged RELATIVE ${STAGE} ${STAGE}/*)
list(SORT staged)
list(JOIN staged "\n" staged)
file(WRITE ${STAGE}.list "${staged}\n")
