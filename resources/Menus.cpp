// The menu resources.
#include <array>

#include "platform/SharedIds.h"
#include "resources/ResourceData.h"

namespace qm::res {
namespace {

constexpr std::array kAux = {MenuItem{"Insert", kCmdAux1, {}}, MenuItem{"Delete", kCmdAux2, {}}};
constexpr std::array kAnim = {MenuItem{"Fast Playback", kCmdAnim1, {}}, MenuItem{"Normal Playback", kCmdAnim2, {}},
                              MenuItem{"Slow Playback", kCmdAnim3, {}}};
constexpr std::array kLoadComp = {MenuItem{"Rapid Load", kCmdLoadComp, {}}};
constexpr std::array kUnloadComp = {MenuItem{"Rapid Unload", kCmdUnloadComp, {}}};
constexpr std::array kExam = {MenuItem{"Exercises(Network version)", kCmdExam1, {}},
                              MenuItem{"Tests(Network version)", kCmdExam2, {}}};
constexpr std::array kRecord = {MenuItem{"Start Record", kCmdRecord1, {}}, MenuItem{"Stop Record", kCmdRecord2, {}}};

// Each entry has id 0 because it opens a sub-menu instead of sending a command. Its popup is a
// span over one of the arrays above and holds no copy, so those arrays need static storage and
// must stand before this one.
constexpr std::array kPopups = {
    MenuItem{"AUX", 0, kAux},           MenuItem{"ANIM", 0, kAnim},
    MenuItem{"LOADCOMP", 0, kLoadComp}, MenuItem{"UNLOADCOMP", 0, kUnloadComp},
    MenuItem{"EXAM", 0, kExam},         MenuItem{"RECORD", 0, kRecord},
};

}  // namespace

std::span<const MenuItem> FindMenu(int id) {
  // Only the main menu is known here; any other id gets an empty span. The result views constant
  // data and stays valid for the whole run.
  if (id == static_cast<int>(kMenuMain)) return kPopups;
  return {};
}

}  // namespace qm::res
