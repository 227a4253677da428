# Every outside library the program uses, found once for all folders.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

# Open CASCADE 7.6: no version and no component list (see the design notes).
find_package(OpenCASCADE REQUIRED)
add_library(qm_occt INTERFACE)
target_include_directories(qm_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(qm_occt INTERFACE
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
  TKBO TKBool TKShHealing TKMesh TKHLR TKService TKV3d TKOpenGl
  TKXSBase TKSTEP TKSTEPBase TKSTEPAttr TKSTEP209)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
add_library(qm_tinyxml INTERFACE)
target_link_libraries(qm_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_include_directories(qm_tinyxml SYSTEM INTERFACE ${TINYXML_INCLUDE_DIR})
