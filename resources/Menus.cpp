// The menu resources.
#include <array>

#include "resources/ResourceData.h"

namespace qm::res {
namespace {

constexpr std::array kAux = {MenuItem{"Insert", 32771, {}}, MenuItem{"Delete", 32772, {}}};
constexpr std::array kAnim = {MenuItem{"Fast Playback", 32776, {}}, MenuItem{"Normal Playback", 32774, {}},
                              MenuItem{"Slow Playback", 32775, {}}};
constexpr std::array kLoadComp = {MenuItem{"Rapid Load", 32785, {}}};
constexpr std::array kUnloadComp = {MenuItem{"Rapid Unload", 32786, {}}};
constexpr std::array kExam = {MenuItem{"Exercises(Network version)", 32787, {}},
                              MenuItem{"Tests(Network version)", 32788, {}}};
constexpr std::array kRecord = {MenuItem{"Start Record", 793, {}}, MenuItem{"Stop Record", 794, {}}};

constexpr std::array kPopups = {
    MenuItem{"AUX", 0, kAux},           MenuItem{"ANIM", 0, kAnim},
    MenuItem{"LOADCOMP", 0, kLoadComp}, MenuItem{"UNLOADCOMP", 0, kUnloadComp},
    MenuItem{"EXAM", 0, kExam},         MenuItem{"RECORD", 0, kRecord},
};

}  // namespace

std::span<const MenuItem> FindMenu(int id) {
  if (id == 144) return kPopups;
  return {};
}

}  // namespace qm::res
