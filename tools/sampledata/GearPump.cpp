// The sample product: a small external gear pump (two 12-tooth spur gears
// in a two-part housing), with the hand tools it needs.
//
// Model axes: Z is the shaft axis, the cover lies on the +Z side of the
// housing, +Y is the top of the pump (drain plug). Lengths in millimetres.
#include <cmath>
#include <cstdio>

#include "tools/sampledata/Product.h"
#include "tools/sampledata/Shapes.h"

namespace sample {

namespace {

// Formats with "%g", which keeps six significant digits and drops trailing zeros: 16.0 becomes
// "16", 2.75 stays "2.75", and the angle of a bolt at (25, 45) comes out as "60.9454". The decimal
// sign follows the C locale, and the transform strings separate their numbers by spaces, so the
// text relies on a locale with a decimal point.
std::string Num(double v) {
  // The longest "%g" results, such as "-1.79769e+308", take 13 characters, so 32 bytes hold any
  // double with its terminator.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Trans(0, 55, 15) gives "TRANS 0 55 15". The keyword is what tells this form from the bare triple
// that Bare writes for assembly paths.
std::string Trans(double x, double y, double z) { return "TRANS " + Num(x) + " " + Num(y) + " " + Num(z); }

// A bare path translation (the only translation form of an assembly path).
std::string Bare(double x, double y, double z) { return Num(x) + " " + Num(y) + " " + Num(z); }

// A screwing motion: turn about the fastener's axis while moving along it.
std::string Screw(double px, double py, double pz, double dx, double dy, double dz, double degrees, double travel) {
  // Writes a point on the axis, the axis direction, the angle and then the shift, which is the
  // direction times the travel. The direction must have length 1 for travel to be in millimetres.
  // The drain plug's call gives "ROTTRANS 0 55 15 0 1 0 -1080 0 15 0": three full turns while
  // moving 15 mm along +Y.
  return "ROTTRANS " + Num(px) + " " + Num(py) + " " + Num(pz) + " " + Num(dx) + " " + Num(dy) + " " + Num(dz) + " " +
         Num(degrees) + " " + Num(dx * travel) + " " + Num(dy * travel) + " " + Num(dz * travel);
}

// Turns a fastener about its own axis so that its local +X (where the hand
// tool's handle lies) points away from the pump's axis.
std::string FacingOut(double x, double y) {
  // atan2 covers all four quadrants: (25, 45) gives 60.9454 degrees and (-25, -45) gives -119.055.
  // The turn is about the Z axis through the origin, so it has to stand before the translation in
  // a transform list; after it, the fastener would swing around the pump instead of turning on the
  // spot.
  return "ROT 0 0 0 0 0 1 " + Num(std::atan2(y, x) * 180.0 / 3.14159265358979323846);
}

// Names one placed copy of a library part: Copy("bolt", 2) is "bolt*2". Copies count from 1.
// Dependencies, mates and procedure steps repeat these ids, some as plain literals, so a change of
// the form or numbering must reach them too.
std::string Copy(const std::string& id, int n) { return id + "*" + std::to_string(n); }

// Position of one bolt axis in the XY plane, in millimetres. The axis itself runs along Z.
struct BoltSite {
  double x, y;
};
// Washers, bolts and nuts are placed by the same index, so copy n of each lies on one axis, as the
// dependencies and mates expect. Their loops and the mates loop count to four on their own, and
// the procedure steps list the copies by name, so another site needs changes there as well.
constexpr BoltSite kBoltSites[] = {{25, 45}, {-25, 45}, {-25, -45}, {25, -45}};

// Materials are the enumeration numbers of the model files.
constexpr int kBrass = 0;
constexpr int kBronze = 1;
constexpr int kSteel = 8;
constexpr int kChrome = 14;
constexpr int kAluminium = 15;

}  // namespace

// Builds the whole product as plain data tied together by string ids: library entries are the part
// types, parts are their placed copies, components group parts, and procedures name both. Nothing
// here checks the ids, so a misspelt one passes through this function unnoticed.
ModelDef GearPumpModel() {
  ModelDef m;
  m.name = "gearpump";
  m.folder = "gearpump";
  m.title = {"Gear pump", "齿轮泵"};

  // Texts come in pairs, English then Chinese. The transform list before the shape function is
  // filled for just the parts that name a hand tool below, and marks where the tool is applied:
  // the bolt's 2.75 is half its 5.5 mm head, the nut's 3.25 half of 6.5, and the pin's 16 its full
  // length.
  m.library = {
      {"housing",
       {"Pump housing", "泵体"},
       {"Cast aluminium body with the gear chamber$Holds both shafts and the ports",
        "铸铝泵体，内有齿轮腔$支承两根轴，开有进出油口"},
       "parts/housing.stp",
       {120, 132, 145},
       kAluminium,
       {},
       PumpHousing},
      {"cover",
       {"Pump cover", "泵盖"},
       {"Closes the gear chamber$Located by two dowel pins", "封闭齿轮腔$由两个定位销定位"},
       "parts/cover.stp",
       {140, 150, 162},
       kAluminium,
       {},
       PumpCover},
      {"drive_shaft",
       {"Drive shaft", "主动轴"},
       {"Carries the drive gear$Keyed to the gear", "安装主动齿轮$与齿轮用平键连接"},
       "parts/drive_shaft.stp",
       {205, 205, 210},
       kSteel,
       {},
       DriveShaft},
      {"driven_shaft",
       {"Driven shaft", "从动轴"},
       {"Carries the driven gear", "安装从动齿轮"},
       "parts/driven_shaft.stp",
       {205, 205, 210},
       kSteel,
       {},
       DrivenShaft},
      {"drive_gear",
       {"Drive gear", "主动齿轮"},
       {"12 teeth, keyed to the drive shaft", "12齿，与主动轴键连接"},
       "parts/drive_gear.stp",
       {196, 150, 70},
       kBronze,
       {},
       [] { return SpurGear(true); }},
      {"driven_gear",
       {"Driven gear", "从动齿轮"},
       {"12 teeth, meshes with the drive gear", "12齿，与主动齿轮啮合"},
       "parts/driven_gear.stp",
       {196, 150, 70},
       kBronze,
       {},
       [] { return SpurGear(false); }},
      {"key",
       {"Parallel key", "平键"},
       {"4 x 4 x 12$Transmits the torque to the drive gear", "4×4×12$向主动齿轮传递扭矩"},
       "parts/key.stp",
       {95, 95, 100},
       kSteel,
       {},
       ParallelKey},
      {"pin",
       {"Dowel pin", "定位销"},
       {"6 x 16$Driven in with the hammer", "6×16$用锤子敲入"},
       "parts/pin.stp",
       {225, 225, 230},
       kSteel,
       {Trans(0, 0, 16)},
       DowelPin},
      {"washer",
       {"Washer", "垫圈"},
       {"Plain washer for M8", "M8平垫圈"},
       "parts/washer.stp",
       {200, 200, 205},
       kSteel,
       {},
       PlainWasher},
      {"bolt",
       {"Hex bolt", "六角头螺栓"},
       {"M8 x 65$Tighten with the 13 mm end of the wrench", "M8×65$用扳手13毫米一端拧紧"},
       "parts/bolt.stp",
       {70, 72, 80},
       kSteel,
       {Trans(0, 0, 2.75)},
       HexBolt},
      {"nut",
       {"Hex nut", "六角螺母"},
       {"M8$Tighten with the 13 mm end of the wrench", "M8$用扳手13毫米一端拧紧"},
       "parts/nut.stp",
       {70, 72, 80},
       kSteel,
       {Trans(0, 0, 3.25)},
       HexNut},
      {"gland",
       {"Seal gland", "密封压盖"},
       {"Holds the shaft seal in the cover", "把轴封压紧在泵盖上"},
       "parts/gland.stp",
       {80, 120, 170},
       kAluminium,
       {},
       SealGland,
       true},
      {"capscrew",
       {"Socket head cap screw", "内六角圆柱头螺钉"},
       {"M5 x 12$Tighten with the 4 mm Allen key", "M5×12$用4毫米内六角扳手拧紧"},
       "parts/capscrew.stp",
       {40, 40, 45},
       kSteel,
       {Trans(0, 0, 2)},
       CapScrew},
      {"plug",
       {"Drain plug", "放油螺塞"},
       {"Tighten with the 10 mm end of the wrench", "用扳手10毫米一端拧紧"},
       "parts/plug.stp",
       {176, 136, 56},
       kBrass,
       {Trans(0, 0, 2.5)},
       DrainPlug},
  };

  // Simplified shapes that parts and components name in their ref field; one entry can serve
  // several, as ref_gear does for both gears. The second RefDisc number agrees with the part's
  // size along its axis, such as 16 for the 6 x 16 pin and 1.6 for the washer, so change both
  // together.
  m.refs = {
      {"ref_pin", "ref/ref_pin.stp", [] { return RefDisc(3.2, 16); }},
      {"ref_cover", "ref/ref_cover.stp", RefCoverPlate},
      {"ref_washer", "ref/ref_washer.stp", [] { return RefDisc(8, 1.6); }},
      {"ref_bolt", "ref/ref_bolt.stp", [] { return RefDisc(7.5, 5.5); }},
      {"ref_nut", "ref/ref_nut.stp", [] { return RefDisc(7.5, 6.5); }},
      {"ref_gland", "ref/ref_gland.stp", [] { return RefDisc(17, 6); }},
      {"ref_capscrew", "ref/ref_capscrew.stp", [] { return RefDisc(4.25, 5); }},
      {"ref_plug", "ref/ref_plug.stp", [] { return RefDisc(5.8, 5); }},
      {"ref_key", "ref/ref_key.stp", RefKey},
      {"ref_gear", "ref/ref_gear.stp", [] { return RefDisc(20, 29.6); }},
      {"ref_gearpair", "ref/ref_gearpair.stp", RefGearPair},
      {"ref_drivenunit", "ref/ref_drivenunit.stp", RefDrivenUnit},
  };

  // Each shaft lies this far from the pump's axis, the drive shaft at y = +g and the driven shaft
  // at y = -g, which puts them 2g apart.
  const double g = kGearCentre;
  // Parts are added so that a dependency on another part points to one already in the list. The
  // cover's gear_set is different: it is a component, defined after the parts.
  auto& p = m.parts;
  // The housing has no transform, path or dependency. It stays at the model origin, and the other
  // placements are given in its coordinates.
  p.push_back({.id = "housing", .viewId = "iso"});
  {
    // The turn must come first. Applied after the shift, it would carry the point (0, 55, 15) to
    // (0, 15, -55) instead of leaving the plug on the top face.
    std::vector<std::string> place = {"ROT 0 0 0 1 0 0 -90", Trans(0, 55, 15)};  // axis along +Y, on the top face
    // The part and its reference shape share one transform list so that they coincide. The path
    // vectors lead away from the seated place: 15 mm along +Y while turning, then 30 mm straight
    // on, 45 mm in all. P2 picks the second placement of the wrench, its 10 mm jaw.
    p.push_back({.id = "plug",
                 .ref = "ref_plug",
                 .viewId = "top",
                 .modelTrans = place,
                 .refTrans = place,
                 .assemblyPath = {Screw(0, 55, 15, 0, 1, 0, -1080, 15), Bare(0, 30, 0)},
                 .explodePath = {Trans(0, 40, 0)},
                 .tool = "wrench@P2",
                 .dependencies = {"housing"}});
  }
  // The x and y of the two pins; their common z of 22 is in the loop below.
  const double pinSites[2][2] = {{28, 25}, {-28, -25}};
  for (int i = 0; i < 2; ++i) {
    // With y given as 0, only the side counts: x = 28 gives 0 degrees and x = -28 gives 180, so
    // the tool's handle points straight out along X. The library's 16 mm offset then puts the
    // hammer's point at z = 22 + 16 = 38.
    std::vector<std::string> at = {FacingOut(pinSites[i][0], 0), Trans(pinSites[i][0], pinSites[i][1], 22)};
    p.push_back({.id = Copy("pin", i + 1),
                 .ref = "ref_pin",
                 .viewId = "iso",
                 .modelTrans = at,
                 .refTrans = at,
                 .assemblyPath = {Bare(0, 0, 40)},
                 .explodePath = {Trans(0, 0, 60)},
                 .tool = "hammer@P1",
                 .dependencies = {"housing"}});
  }
  // The shaft is the base of its unit, so it has no assembly path or dependency. When exploded,
  // the unit moves 60 mm along Z together; the further 50 mm in +Y for the shaft and 30 mm for the
  // key pull them apart from the gear, which stays at y = g.
  p.push_back({.id = "drive_shaft",
               .viewId = "right",
               .modelTrans = {Trans(0, g, -8)},
               .explodePath = {Trans(0, 0, 60), Trans(0, 50, 0)}});
  // The key sits 5.5 mm above the shaft's axis, on its +Y side, so its path is radial, along +Y,
  // whereas the gear moves along the shaft.
  p.push_back({.id = "key",
               .ref = "ref_key",
               .viewId = "right",
               .modelTrans = {Trans(0, g + 5.5, 15)},
               .refTrans = {Trans(0, g + 5.5, 15)},
               .assemblyPath = {Bare(0, 12, 0)},
               .explodePath = {Trans(0, 0, 60), Trans(0, 30, 0)},
               .dependencies = {"drive_shaft"}});
  // Depends on the key, not directly on the shaft: the key has to be in place before the gear
  // slides over it. The shaft follows through the key's own dependency.
  p.push_back({.id = "drive_gear",
               .ref = "ref_gear",
               .viewId = "right",
               .modelTrans = {Trans(0, g, 0.2)},
               .refTrans = {Trans(0, g, 0.2)},
               .assemblyPath = {Bare(0, 0, 50)},
               .explodePath = {Trans(0, 0, 60)},
               .dependencies = {"key"}});
  // Mirrors the drive shaft at y = -g. Its second explode leg goes to -Y so that the two units
  // move apart.
  p.push_back({.id = "driven_shaft",
               .viewId = "right",
               .modelTrans = {Trans(0, -g, -8)},
               .explodePath = {Trans(0, 0, 60), Trans(0, -50, 0)}});
  {
    // Turned by half a tooth so that its teeth fall into the drive gear's gaps.
    std::vector<std::string> place = {"ROT 0 0 0 0 0 1 15", Trans(0, -g, 0.2)};
    // Twelve teeth give a pitch of 360 / 12 = 30 degrees, hence the 15 degree turn. It stands
    // before the shift so that the gear turns about its own axis and not about the pump's.
    p.push_back({.id = "driven_gear",
                 .ref = "ref_gear",
                 .viewId = "right",
                 .modelTrans = place,
                 .refTrans = place,
                 .assemblyPath = {Bare(0, 0, 50)},
                 .explodePath = {Trans(0, 0, 60)},
                 .dependencies = {"driven_shaft"}});
  }
  // Naming the component gear_set instead of its single parts makes the cover wait for the meshed
  // set as a whole, besides both pins.
  p.push_back({.id = "cover",
               .ref = "ref_cover",
               .viewId = "front",
               .modelTrans = {Trans(0, 0, kCoverZ)},
               .refTrans = {Trans(0, 0, kCoverZ)},
               .assemblyPath = {Bare(0, 0, 60)},
               .explodePath = {Trans(0, 0, 110)},
               .dependencies = {"pin*1", "pin*2", "gear_set"}});
  // The washers lie directly on the cover's top face and need no turn, being round and without a
  // tool.
  for (int i = 0; i < 4; ++i) {
    const BoltSite& s = kBoltSites[i];
    std::vector<std::string> at = {Trans(s.x, s.y, kCoverTop)};
    p.push_back({.id = Copy("washer", i + 1),
                 .ref = "ref_washer",
                 .viewId = "front",
                 .modelTrans = at,
                 .refTrans = at,
                 .assemblyPath = {Bare(0, 0, 30)},
                 .explodePath = {Trans(0, 0, 150)},
                 .dependencies = {"cover"}});
  }
  // Each bolt starts 1.6 mm above the cover, the thickness of the washer under its head, and
  // depends on the washer with its own number.
  for (int i = 0; i < 4; ++i) {
    const BoltSite& s = kBoltSites[i];
    std::vector<std::string> at = {FacingOut(s.x, s.y), Trans(s.x, s.y, kCoverTop + 1.6)};
    // Four turns lift the bolt 20 mm and the straight leg adds 60, so its 80 mm path is longer
    // than the 65 mm bolt. The z of the screw axis point can be 0 because the axis runs along Z.
    // Explode distances grow outwards, 110 for the cover, 150 for washers and 190 for bolts, which
    // keeps the layers apart.
    p.push_back({.id = Copy("bolt", i + 1),
                 .ref = "ref_bolt",
                 .viewId = "front",
                 .modelTrans = at,
                 .refTrans = at,
                 .assemblyPath = {Screw(s.x, s.y, 0, 0, 0, 1, -1440, 20), Bare(0, 0, 60)},
                 .explodePath = {Trans(0, 0, 190)},
                 .tool = "wrench@P1",
                 .dependencies = {Copy("washer", i + 1)}});
  }
  for (int i = 0; i < 4; ++i) {
    const BoltSite& s = kBoltSites[i];
    // Places the nut's origin one nut height, 6.5 mm, behind the housing's back face, so that the
    // nut reaches up to that face.
    std::vector<std::string> at = {FacingOut(s.x, s.y), Trans(s.x, s.y, kHousingBack - 6.5)};
    // The screw direction is -Z here, so a travel of 15 gives a shift of "0 0 -15" and the nut
    // moves away behind the housing. The colour set here differs from the 70, 72, 80 of the nut's
    // library entry.
    p.push_back({.id = Copy("nut", i + 1),
                 .ref = "ref_nut",
                 .viewId = "back",
                 .modelTrans = at,
                 .refTrans = at,
                 .assemblyPath = {Screw(s.x, s.y, 0, 0, 0, -1, -1440, 15), Bare(0, 0, -30)},
                 .explodePath = {Bare(0, 0, -45)},
                 .tool = "wrench@P1",
                 .dependencies = {Copy("washer", i + 1)},
                 .color = "62,64,72"});
  }
  // Sits on the cover around the drive shaft, hence y = g; the driven shaft has no gland.
  p.push_back({.id = "gland",
               .ref = "ref_gland",
               .viewId = "front",
               .modelTrans = {Trans(0, g, kCoverTop)},
               .refTrans = {Trans(0, g, kCoverTop)},
               .assemblyPath = {Bare(0, 0, 40)},
               .explodePath = {Trans(0, 0, 150)},
               .dependencies = {"cover"}});
  // The two screws lie 12.5 mm to either side of the drive shaft, on top of the 6 mm gland.
  // FacingOut gets y = 0 and not g, so the handles point along +X and -X, away from the shaft and
  // from each other; with g they would slant towards +Y.
  for (int i = 0; i < 2; ++i) {
    double x = i == 0 ? 12.5 : -12.5;
    std::vector<std::string> at = {FacingOut(x, 0), Trans(x, g, kCoverTop + 6)};
    p.push_back({.id = Copy("capscrew", i + 1),
                 .ref = "ref_capscrew",
                 .viewId = "front",
                 .modelTrans = at,
                 .refTrans = at,
                 .assemblyPath = {Screw(x, g, 0, 0, 0, 1, -1080, 15), Bare(0, 0, 30)},
                 .explodePath = {Trans(0, 0, 180)},
                 .tool = "allenkey@P1",
                 .dependencies = {"gland"}});
  }

  // Sub-components come before the component that holds them.
  m.components = {
      {"drive_unit",
       {"Drive shaft unit", "主动轴组件"},
       {"Drive shaft, key and drive gear", "主动轴、平键和主动齿轮"},
       {"drive_shaft", "key", "drive_gear"},
       "",
       "right",
       {Bare(0, 40, 0)},
       {}},
      {"driven_unit",
       {"Driven shaft unit", "从动轴组件"},
       {"Driven shaft and driven gear", "从动轴和从动齿轮"},
       {"driven_shaft", "driven_gear"},
       "ref_drivenunit",
       "right",
       {Bare(0, -40, 0)},
       {"drive_unit"}},
      {"gear_set",
       {"Gear set", "齿轮副"},
       {"Both shaft units in mesh$Goes into the housing as one unit", "两个轴组件啮合在一起$整体装入泵体"},
       {"drive_unit", "driven_unit"},
       "ref_gearpair",
       "iso",
       {Bare(0, 0, 80)},
       {"housing"}},
  };

  // Pairs bolt n with nut n, which share an axis because both were placed from the same bolt site.
  for (int i = 1; i <= 4; ++i) m.mates.push_back({Copy("bolt", i), Copy("nut", i)});

  // Cameras aim at the middle of the pump from 400 mm, the top of the pump
  // (+Y) up on the screen; the top view has the cover side at the bottom.
  m.views = {
      {"iso", "VIEW_ISO", {0, 0, 20}, {0.57735, 0.57735, 0.57735}, 400, {0, 1, 0}, {-150, -115, 150, 115}},
      {"front", "VIEW_FRONT", {0, 0, 20}, {0, 0, 1}, 400, {0, 1, 0}, {-130, -100, 130, 100}},
      {"back", "VIEW_BACK", {0, 0, 20}, {0, 0, -1}, 400, {0, 1, 0}, {-130, -100, 130, 100}},
      {"top", "VIEW_TOP", {0, 0, 20}, {0, 1, 0}, 400, {0, 0, -1}, {-130, -100, 130, 100}},
      {"right", "VIEW_RIGHT", {0, 0, 20}, {1, 0, 0}, 400, {0, 1, 0}, {-130, -100, 130, 100}},
  };

  // Each step gives its title, the text for assembling, the text for taking apart, the ids it fits
  // and then the ids it starts from, such as the housing for the plug. Steps follow the
  // dependencies: pins and gear set before the cover, washers before bolts. The first procedure
  // fits gear_set as one unit; the second builds it.
  m.procedures = {
      {{"Assembling the pump", "齿轮泵的装配"},
       10,
       {
           {{"Housing and drain plug", "泵体和放油螺塞"},
            {"Set the housing down and screw the drain plug into its top.", "放好泵体，把放油螺塞拧入顶部。"},
            {"Unscrew the drain plug and lift the housing away.", "拧下放油螺塞，移走泵体。"},
            {"plug"},
            {"housing"},
            {},
            "top",
            0},
           {{"Dowel pins", "定位销"},
            {"Drive both dowel pins into the housing.", "把两个定位销敲入泵体。"},
            {"Pull out the dowel pins.", "拔出定位销。"},
            {"pin*1", "pin*2"},
            {},
            {},
            "iso",
            0},
           {{"Gear set", "齿轮副"},
            {"Lower the meshed gear set into the gear chamber.", "把啮合好的齿轮副装入齿轮腔。"},
            {"Lift the gear set out of the gear chamber.", "从齿轮腔中取出齿轮副。"},
            {"gear_set"},
            {},
            {},
            "iso",
            12},
           {{"Cover", "泵盖"},
            {"Fit the cover over the dowel pins and the shafts.", "将泵盖套在定位销和轴上装好。"},
            {"Take the cover off.", "取下泵盖。"},
            {"cover"},
            {},
            {},
            "front",
            0},
           {{"Washers and bolts", "垫圈和螺栓"},
            {"Put on the four washers and insert the bolts.", "放上四个垫圈并插入螺栓。"},
            {"Remove the bolts and the washers.", "取下螺栓和垫圈。"},
            {"washer*1", "washer*2", "washer*3", "washer*4", "bolt*1", "bolt*2", "bolt*3", "bolt*4"},
            {},
            {},
            "front",
            16},
           {{"Nuts", "螺母"},
            {"Screw the nuts onto the bolts from the back and tighten them.", "从背面拧上螺母并拧紧。"},
            {"Undo the nuts on the back.", "松开背面的螺母。"},
            {"nut*1", "nut*2", "nut*3", "nut*4"},
            {},
            {},
            "back",
            12},
           {{"Seal gland", "密封压盖"},
            {"Fit the seal gland on the drive shaft and fasten it with the cap screws.",
             "把密封压盖装到主动轴上，并用内六角螺钉紧固。"},
            {"Remove the cap screws and the seal gland.", "拆下内六角螺钉和密封压盖。"},
            {"gland", "capscrew*1", "capscrew*2"},
            {},
            {},
            "front",
            0},
       }},
      {{"Building the gear set", "齿轮副的组装"},
       8,
       {
           {{"Key", "平键"},
            {"Press the key into the keyway of the drive shaft.", "把平键压入主动轴的键槽。"},
            {"Take the key out of the keyway.", "从键槽中取出平键。"},
            {"key"},
            {"drive_shaft"},
            {},
            "right",
            0},
           {{"Drive gear", "主动齿轮"},
            {"Slide the drive gear onto the shaft over the key.", "将主动齿轮沿轴推到平键上。"},
            {"Pull the drive gear off the shaft.", "从轴上拉下主动齿轮。"},
            {"drive_gear"},
            {},
            {},
            "right",
            0},
           {{"Driven gear", "从动齿轮"},
            {"Slide the driven gear onto the driven shaft.", "把从动齿轮推到从动轴上。"},
            {"Pull the driven gear off the driven shaft.", "从从动轴上拉下从动齿轮。"},
            {"driven_gear"},
            {"driven_shaft"},
            {},
            "right",
            0},
           {{"Meshing", "啮合"},
            {"Bring the drive shaft unit into mesh with the driven gear.", "使主动轴组件与从动齿轮啮合。"},
            {"Separate the two shaft units.", "分开两个轴组件。"},
            {"drive_unit"},
            {},
            {},
            "iso",
            10},
       }},
  };
  // Library bar catalogues: library parts that hold others together are
  // connections.
  m.pictures = {
      {"parts",
       {{"housing", "housing", 1},
        {"cover", "cover", 2},
        {"drive_shaft", "drive_shaft", 3},
        {"key", "key", 4},
        {"drive_gear", "drive_gear", 5},
        {"driven_shaft", "driven_shaft", 6},
        {"driven_gear", "driven_gear", 7},
        {"gland", "gland", 8},
        {"plug", "plug", 9}}},
      {"connections",
       {{"pin", "pin", 10},
        {"washer", "washer", 11},
        {"bolt", "bolt", 12},
        {"nut", "nut", 13},
        {"capscrew", "capscrew", 14}}},
      {"components",
       {{"drive_unit", "drive_unit", 15}, {"driven_unit", "driven_unit", 16}, {"gear_set", "gear_set", 17}}},
  };
  return m;
}

// Describes the tools apart from the pump, so another product could use them. A part refers to one
// as in "wrench@P1": the tool's lower-case id, then the number of a placement of its model,
// counted from 1.
ToolPackageDef HandTools() {
  ToolPackageDef t;
  // A placement brings the working end to the origin. For the 10 mm jaw, the shift by -120 takes
  // the point x = 120 to 0 and the 13 mm jaw to -120; the half turn then puts that jaw at +120, so
  // the handle lies along +X as in the first placement.
  t.models = {
      {"wrench_13x10",
       "wrench_13x10.stp",
       {190, 192, 200},
       kChrome,
       // 1: the 13 mm jaw; 2: the 10 mm jaw, turned so the handle points the same way.
       {{Trans(0, 0, 0)}, {Trans(-120, 0, 0), "ROT 0 0 0 0 0 1 180"}},
       OpenEndWrench},
      {"allenkey_4", "allenkey_4.stp", {45, 45, 50}, kSteel, {{Trans(0, 0, 0)}}, AllenKey},
      {"hammer_500", "hammer_500.stp", {110, 112, 120}, kSteel, {{Trans(0, 0, 0)}}, Hammer},
  };
  // Each tool names its model by id, and the parts name the tool by its second field. One wrench
  // entry serves both jaws, as the choice of jaw is made by the part.
  t.tools = {
      {"WRENCH",
       "wrench",
       "wrench_13x10",
       {"Open-end wrench 13 x 10", "双头呆扳手 13×10"},
       {"13 mm end: M8 bolts and nuts$10 mm end: drain plug", "13毫米一端：M8螺栓和螺母$10毫米一端：放油螺塞"},
       {}},
      {"ALLENKEY",
       "allenkey",
       "allenkey_4",
       {"Allen key 4 mm", "内六角扳手 4毫米"},
       {"For M5 socket head cap screws", "用于M5内六角圆柱头螺钉"},
       {}},
      {"HAMMER",
       "hammer",
       "hammer_500",
       {"Fitter's hammer", "钳工锤"},
       {"Drives the dowel pins home", "用于敲入定位销"},
       {}},
  };
  // Gives each tool a bar of its own, listed by the same lower-case ids.
  t.toolBars = {{"wrench"}, {"allenkey"}, {"hammer"}};
  return t;
}

}  // namespace sample
