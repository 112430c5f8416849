// cmdstate: operation codes and state rules of the view's commands.
#include "app/cmdstate.h"

#include <map>

namespace {

// Turns a command id and a snapshot of the model's state into the look of a menu item. A static
// table pairs ids with an operation code and a rule; VekCommandState resets the result, finds the
// entry, sets the check mark from the code and then lets the rule settle enabling or text. Nothing
// but the constant table outlives a call, so the same id and context give the same answer. A new
// rule needs both an enumerator here and a case in that function's switch.
enum class Rule {
  kCheckOnly,      // check mark only
  kBeamText,       // beam text with storeys on the plan platform, else the beam-column text
  kColumns,        // enabled with storeys on the plan platform
  kNot3d,          // enabled off the 3-D platform
  kPlanOnly,       // enabled on the plan platform
  k3dOnly,         // enabled on the 3-D platform
  kElevationOnly,  // enabled on an elevation
  kStoreys,        // enabled with storeys
  kStoreysPlan,    // enabled with storeys on the plan platform
  kWorkLevel,      // renamed by storeys, enabled on the plan platform
  kRegions,        // enabled with regions off the 3-D platform
  kNever,          // always disabled
};

// A kBeamText entry must give both texts, because the rule assigns one of them without a null
// test. For the other rules they stay null and are not read.
struct Entry {
  int code;  // operation code; 0: the item never gets a check mark
  Rule rule;
  const char* beamText = nullptr;
  const char* beamColumnText = nullptr;
};

// Built on the first call and shared afterwards. Ids must be unique, as the map keeps just one
// entry for a repeated key, but codes may repeat: 32906 and 33050 both carry 91, so both are
// checked while operation 91 runs.
const std::map<UINT, Entry>& Table() {
  static const std::map<UINT, Entry> t = {
      // view operations
      {32782, {10, Rule::kCheckOnly}},
      {32785, {11, Rule::kCheckOnly}},
      {32840, {12, Rule::kCheckOnly}},
      {352, {15, Rule::kCheckOnly}},
      {353, {14, Rule::k3dOnly}},
      {32775, {0, Rule::k3dOnly}},
      {32832, {0, Rule::kElevationOnly}},
      {32804, {0, Rule::kWorkLevel}},
      {32773, {0, Rule::kStoreys}},
      {32806, {0, Rule::kStoreys}},
      {32807, {0, Rule::kStoreys}},
      {32844, {0, Rule::kStoreys}},
      {32849, {0, Rule::kStoreys}},
      {327, {0, Rule::kStoreys}},
      {32956, {0, Rule::kStoreysPlan}},
      // generation
      {32852, {40, Rule::kCheckOnly}},
      {32855, {41, Rule::kCheckOnly}},
      {32856, {42, Rule::kCheckOnly}},
      {32858, {80, Rule::kBeamText, "@梁生成", "@梁柱生成"}},
      {32859, {81, Rule::kColumns}},
      {32867, {120, Rule::kCheckOnly}},
      {32868, {160, Rule::kCheckOnly}},
      {325, {168, Rule::kRegions}},
      {32869, {161, Rule::kNot3d}},
      {32875, {200, Rule::kNot3d}},
      {32876, {201, Rule::kNot3d}},
      {32771, {0, Rule::kPlanOnly}},
      {32772, {0, Rule::kNot3d}},
      {32774, {3, Rule::kNot3d}},
      {32811, {82, Rule::kCheckOnly}},
      {32997, {56, Rule::kCheckOnly}},
      {32815, {303, Rule::kNot3d}},
      {32816, {304, Rule::kNot3d}},
      // properties
      {32878, {83, Rule::kBeamText, "@梁截面", "@梁柱截面"}},
      {32880, {84, Rule::kBeamText, "@梁材料", "@梁柱材料"}},
      {32883, {86, Rule::kColumns}},
      {32884, {87, Rule::kColumns}},
      {32887, {89, Rule::kColumns}},
      {32906, {91, Rule::kBeamText, "@定义梁局部坐标系", "@定义梁柱局部坐标系"}},
      {32907, {93, Rule::kColumns}},
      {32908, {92, Rule::kBeamText, "@梁刚域和偏心", "@梁柱刚域和偏心"}},
      {32909, {94, Rule::kColumns}},
      {333, {109, Rule::kBeamText, "梁内力计算截面数", "梁柱内力计算截面数"}},
      {334, {110, Rule::kColumns}},
      {273, {107, Rule::kCheckOnly}},
      {33050, {91, Rule::kCheckOnly}},
      {32889, {121, Rule::kCheckOnly}},
      {32917, {125, Rule::kNever}},
      {32894, {122, Rule::kCheckOnly}},
      {32896, {123, Rule::kCheckOnly}},
      {32898, {162, Rule::kCheckOnly}},
      {32899, {163, Rule::kCheckOnly}},
      {32900, {164, Rule::kCheckOnly}},
      {32902, {202, Rule::kCheckOnly}},
      {32903, {250, Rule::kPlanOnly}},
      // loads
      {32904, {45, Rule::kCheckOnly}},
      {32905, {46, Rule::kCheckOnly}},
      {32910, {95, Rule::kBeamText, "@梁荷载", "@梁柱荷载"}},
      {32913, {98, Rule::kColumns}},
      {32911, {96, Rule::kBeamText, "@梁弯矩放松", "@梁柱弯矩放松"}},
      {32914, {99, Rule::kColumns}},
      {331, {108, Rule::kBeamText, "@改变梁一端放松情况", "@改变梁柱一端放松情况"}},
      {32912, {97, Rule::kBeamText, "@梁单元温度或轴向预应力", "@梁柱单元温度或轴向预应力"}},
      {32915, {100, Rule::kColumns}},
      {32916, {124, Rule::kCheckOnly}},
      {32918, {251, Rule::kCheckOnly}},
      {32919, {165, Rule::kCheckOnly}},
      {32920, {203, Rule::kNot3d}},
      {32922, {503, Rule::kColumns}},
      {32923, {504, Rule::kColumns}},
      {33008, {506, Rule::kCheckOnly}},
      // nodes
      {32933, {47, Rule::kCheckOnly}},
      {32934, {48, Rule::kCheckOnly}},
      {32935, {49, Rule::kCheckOnly}},
      {329, {60, Rule::kCheckOnly}},
      {32936, {51, Rule::kCheckOnly}},
      {32993, {54, Rule::kCheckOnly}},
      {33010, {57, Rule::kStoreys}},
      {32937, {50, Rule::kCheckOnly}},
      {32825, {44, Rule::kCheckOnly}},
      // editing
      {32957, {605, Rule::kColumns}},
      {32958, {606, Rule::kCheckOnly}},
      {32959, {607, Rule::kCheckOnly}},
      {32960, {608, Rule::kCheckOnly}},
      {32946, {609, Rule::kCheckOnly}},
      {32947, {610, Rule::kCheckOnly}},
      {32963, {300, Rule::kCheckOnly}},
      {32950, {600, Rule::kCheckOnly}},
      {32961, {611, Rule::kCheckOnly}},
      {32992, {167, Rule::kCheckOnly}},
      {32951, {601, Rule::kBeamText, "@等分梁", "@等分梁柱"}},
      {32952, {602, Rule::kCheckOnly}},
      {32953, {603, Rule::kBeamText, "@合并梁", "@合并梁柱"}},
      {32954, {604, Rule::kCheckOnly}},
      // information
      {32974, {52, Rule::kCheckOnly}},
      {32977, {101, Rule::kBeamText, "梁信息", "梁柱信息"}},
      {32978, {102, Rule::kBeamText, "梁局部坐标", "梁柱局部坐标"}},
      {32981, {103, Rule::kColumns}},
      {32982, {104, Rule::kColumns}},
      {32984, {126, Rule::kCheckOnly}},
      {32985, {166, Rule::kCheckOnly}},
      {32986, {204, Rule::kCheckOnly}},
      {32987, {252, Rule::kCheckOnly}},
      {32988, {53, Rule::kCheckOnly}},
      {33011, {58, Rule::kStoreys}},
  };
  return t;
}

}  // namespace

bool VekCommandState(UINT id, const CommandContext& c, CommandUiState& s) {
  // The reset comes before the lookup, so an unknown id returns false with the defaults (enabled,
  // no mark, no text) instead of what the caller's last query left behind.
  s = CommandUiState();
  // These twelve consecutive ids have no rows in the table; they share one entry made on the spot,
  // without a check mark and enabled on the 3-D platform.
  const bool standardView = id >= 32787 && id <= 32798;
  auto it = Table().find(id);
  if (!standardView && it == Table().end()) return false;
  // For a standard view the iterator is the table's end, so it may be dereferenced only on the
  // other branch.
  const Entry e = standardView ? Entry{0, Rule::k3dOnly} : it->second;
  const bool storeys = c.storeys > 0, plan = c.workPlane == 1;
  // With code 0 the mark stays at -1, meaning "leave it alone", which differs from 0, "unchecked".
  // When operation 80 runs, item 32858 gets 1 and item 32859 (code 81) gets 0; when none runs,
  // opCode 0 matches no entry that has a code, so all of those get 0.
  if (e.code) s.check = c.opCode == e.code ? 1 : 0;
  switch (e.rule) {
    case Rule::kCheckOnly: break;
    case Rule::kBeamText:
      // Both conditions are needed for the beam wording: 3 storeys on the plan platform give
      // "@梁生成" for 32858, while the same model on an elevation gives "@梁柱生成". The item stays
      // enabled either way.
      s.text = storeys && plan ? e.beamText : e.beamColumnText;
      s.textSet = true;
      break;
    case Rule::kColumns: s.enabled = storeys && plan; break;
    case Rule::kNot3d: s.enabled = c.workPlane != 3; break;
    case Rule::kPlanOnly: s.enabled = plan; break;
    case Rule::k3dOnly: s.enabled = c.workPlane == 3; break;
    case Rule::kElevationOnly: s.enabled = c.workPlane == 2; break;
    case Rule::kStoreys: s.enabled = storeys; break;
    case Rule::kStoreysPlan: s.enabled = storeys && plan; break;
    case Rule::kWorkLevel:
      // The text after the tab is the shortcut shown at the menu's right edge, so both wordings
      // must keep it. The wording follows the storeys even while the item is disabled off the plan
      // platform.
      s.text = storeys ? "改变工作层\tF5" : "改变平面工作平台高度\tF5";
      s.textSet = true;
      s.enabled = plan;
      break;
    case Rule::kRegions: s.enabled = c.regions && c.workPlane != 3; break;
    case Rule::kNever: s.enabled = false; break;
  }
  return true;
}
