// Display settings in the profile, view-state operations, the elevation filter, integral set files.
#include <cmath>
#include <fstream>

#include "doc/tests/fixtures.h"

using fx::PostaTest;
namespace fs = std::filesystem;

// The tests share the live objects behind PostaSettings(), PostaProfile() and ModelStore(). A
// reference such as s, taken before a reset or a load, is read again afterwards, so both have to
// change the settings in place and not replace the object.
class SettingsTest : public PostaTest {
 protected:
  // Binary mode keeps the carriage returns, so comparisons are byte for byte on Windows too. A
  // file that cannot be opened reads as an empty string.
  std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SettingsTest, FreshProfileGivesTheDefaultsAndTheyRoundTrip) {
  LoadPostaSettings(PostaProfile());  // no file: every default
  const PostaSettingsSet& s = PostaSettings();
  EXPECT_EQ(s.show.Of(3), 1);  // frame beams
  EXPECT_EQ(s.show.showNode, 0);
  EXPECT_EQ(s.ranges.resetIDRange, 1);
  EXPECT_EQ(s.colors.Of(30), 0xBEBEu);  // steel frames
  EXPECT_EQ(s.colors.colorPriStr1, 0xFF0000u);
  EXPECT_FLOAT_EQ(s.options.charSize, 0.5f);
  EXPECT_EQ(s.options.fontText.height, -12);
  EXPECT_EQ(s.options.wireOffset, -5000000);
  EXPECT_EQ(s.options.colornum, 20);
  EXPECT_EQ(s.options.ShDir[2], 1);
  EXPECT_EQ(s.options.maxD, 40);
  EXPECT_EQ(s.elevation.tolerance, 0.0001);
  // The oblique default view with zoom 1 and no pan; the elevation platform from the top.
  EXPECT_EQ(s.view.plat3d.zoom, 1);
  EXPECT_EQ(s.view.plat3d.panX, 0);
  EXPECT_DOUBLE_EQ(s.view.plat3d.rot[0], 0.9510505);
  EXPECT_DOUBLE_EQ(s.view.plat3d.rot[1], -0.0799795);  // row 2, column 1
  // The matrices are stored column by column in steps of four, so indices 0, 5 and 10 are the
  // diagonal; ones there mean no turn at all, the view straight down.
  EXPECT_EQ(s.view.plat2d.rot[0], 1);
  EXPECT_EQ(s.view.plat2d.rot[5], 1);
  EXPECT_EQ(s.view.plat2d.rot[10], 1);

  // Saving, loading and saving again has to give the same text. As the values are the defaults
  // here, a key that is saved but not loaded would still match; the tests below use other values
  // to catch that.
  SavePostaSettings(PostaProfile());
  std::string first = Text(Path("POSTA.INI"));
  ResetPostaSettings();
  LoadPostaSettings(PostaProfile());
  SavePostaSettings(PostaProfile());
  EXPECT_EQ(Text(Path("POSTA.INI")), first);
}

// Every integer key of a fresh profile gets a value of its own (1 + its line's index mod 97), is
// loaded and saved into a new file: the keys, their order and each value's way to its field and back
// are compared byte for byte with a profile written by an earlier build.
TEST_F(SettingsTest, ProfileKeysOrderAndValuesKeepTheirBytes) {
  SavePostaSettings(PostaProfile());
  std::istringstream fresh(Text(Path("POSTA.INI")));
  std::string edited, line;
  // i counts every line, also section headers and keys that are left alone. Index 96 gives the
  // value 97, index 97 starts again at 1 and index 100 gives 4.
  for (int i = 0; std::getline(fresh, line); ++i) {
    // getline removes only the line feed. A carriage return left in place would make the digit
    // test below fail, so it is taken off here and put back when the line is written.
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    const size_t eq = line.find('=');
    const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
    // Only plain integers are replaced: "-12" and "0" qualify, while "0.5", "1 0 0 -1" and digits
    // with a leading zero keep their text. The length limit keeps out long digit strings that may
    // not be an int. A line without '=' has an empty value and passes through unchanged.
    const bool decimal = !value.empty() && value.size() < 10 && (value == "0" || value[0] != '0') &&
                         value.find_first_not_of("-0123456789") == std::string::npos;
    edited += (decimal ? line.substr(0, eq + 1) + std::to_string(1 + i % 97) : line) + (cr ? "\r\n" : "\n");
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded below.
  std::ofstream(Path("EDITED.INI"), std::ios::binary) << edited;
  // The reset makes sure that what is saved later came from EDITED.INI. Saving under a third name
  // starts from no file, so the keys and their order are those the save itself produces.
  ResetPostaSettings();
  PostaProfile().SetPath(Path("EDITED.INI").c_str());
  LoadPostaSettings(PostaProfile());
  PostaProfile().SetPath(Path("RESAVED.INI").c_str());
  SavePostaSettings(PostaProfile());
  const std::string golden = std::string(KAVEL_TEST_SOURCE_DIR) + "/postprocessor/doc/tests/golden/settings.ini";
  // With this variable set the golden file is rewritten from the current output, and the
  // comparison after it then passes whatever the output is. The change in the golden file has to
  // be looked at by hand.
  if (std::getenv("KAVEL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << Text(Path("RESAVED.INI"));
  EXPECT_EQ(Text(Path("RESAVED.INI")), Text(golden));
}

TEST_F(SettingsTest, EveryRecordSavesAndLoadsItsValues) {
  PostaSettingsSet& s = PostaSettings();
  s.show.Of(8) = 0, s.show.showLDir = 1;                                  // trusses hidden
  s.ranges.resetIDRange = 0, s.ranges.start[IdRangeSettings::Of(5)] = 7;  // walls from 7
  s.ranges.end[IdRangeSettings::kNode] = 99;
  s.colors.colorToLayer = 1, s.colors.colorBack = 0x123456, s.colors.colorPriStr2 = 0xABCDEF;
  s.options.charSize = 0.37f;
  s.options.fontText.weight = 700;
  std::strcpy(s.options.fontText.faceName, "宋体");
  s.options.fontText.SetAngleDegrees(-45.67);
  s.options.hide = 1, s.options.legend = 0, s.options.timeG = 250, s.options.FLenPer = 12;
  s.options.wireOffset = -1.25e6;
  s.options.ShDir[4] = 0.5;
  s.options.unit = 3;  // a job value: not saved
  s.elevation.active = 1, s.elevation.A = 0.6, s.elevation.B = 0.8, s.elevation.C = 0, s.elevation.D = -3;
  s.elevation.named.push_back({1, 0, 0, -2, "A轴"});
  s.view.plat3d.zoom = 2.5, s.view.plat3d.panY = -1.5;
  s.view.plat2d.rot[1] = 0.25;
  DLayerBase layer;
  layer.number = 1, layer.shown = 0, layer.colour = 0x00FF00;
  ModelStore().layers.Add(layer);
  DLevelBase level;
  level.number = 1, level.shown = 0;
  ModelStore().levels.Add(level);
  // A copy, because s refers to the live settings, which the reset and the load below overwrite.
  const PostaSettingsSet saved = s;
  SavePostaSettings(PostaProfile());

  ResetPostaSettings();
  // The shown flags and layer colours live in the model store's records and not in the settings
  // set, so the test itself puts in values opposite to the saved ones. Only the load can bring the
  // saved ones back.
  ModelStore().layers.Lookup(1)->shown = 1, ModelStore().layers.Lookup(1)->colour = 0;
  ModelStore().levels.Lookup(1)->shown = 1;
  LoadPostaSettings(PostaProfile());
  EXPECT_EQ(s.show.Of(8), 0);
  EXPECT_EQ(s.show.showLDir, 1);
  EXPECT_EQ(s.ranges.resetIDRange, 0);
  EXPECT_EQ(s.ranges.start[IdRangeSettings::Of(5)], 7);
  EXPECT_EQ(s.ranges.end[IdRangeSettings::kNode], 99);
  EXPECT_EQ(s.colors.colorToLayer, 1);
  EXPECT_EQ(s.colors.colorBack, 0x123456u);
  EXPECT_EQ(s.colors.colorPriStr2, 0xABCDEFu);
  EXPECT_EQ(s.options.charSize, 0.37f);  // 4 bytes written, read back unchanged
  EXPECT_TRUE(s.options.fontText == saved.options.fontText);
  // The angle is kept in whole tenths of a degree and cut towards zero: -45.67 gives -456.7 and
  // then -456, where rounding would give -457.
  EXPECT_EQ(s.options.fontText.escapement, -456);
  EXPECT_EQ(s.options.hide, 1);
  EXPECT_EQ(s.options.legend, 0);
  EXPECT_EQ(s.options.timeG, 250);
  EXPECT_EQ(s.options.FLenPer, 12);
  EXPECT_EQ(s.options.wireOffset, -1.25e6);
  EXPECT_EQ(s.options.ShDir[4], 0.5);
  EXPECT_EQ(s.options.unit, 0);
  EXPECT_EQ(s.elevation.active, 1);
  EXPECT_EQ(s.elevation.B, 0.8);
  EXPECT_EQ(s.elevation.D, -3);
  ASSERT_EQ(s.elevation.named.size(), 1u);
  EXPECT_EQ(s.elevation.named[0].name, "A轴");
  EXPECT_EQ(s.elevation.named[0].D, -2);
  EXPECT_EQ(s.view.plat3d.zoom, 2.5);
  EXPECT_EQ(s.view.plat3d.panY, -1.5);
  EXPECT_EQ(s.view.plat2d.rot[1], 0.25);
  EXPECT_EQ(ModelStore().layers.Lookup(1)->shown, 0);
  EXPECT_EQ(ModelStore().layers.Lookup(1)->colour, 0x00FF00u);
  EXPECT_EQ(ModelStore().levels.Lookup(1)->shown, 0);
}

TEST_F(SettingsTest, DamagedProfileValuesGiveDefaults) {
  CProfile& p = PostaProfile();
  p.WriteString("Settings", "ViewData", "1 2 3 4 5");  // fewer than 19 numbers
  p.WriteBinary("Settings", "fontText", "abc", 3);
  const double d = 0.75;
  unsigned char b[8];
  kavel::detail::EncodeScalar<double>(b, d);
  p.WriteBinary("Settings", "charSize", b, 8);  // a double is taken as well
  // The count limits which planes are read: Plane0 to Plane2 are looked at and Plane3 is not.
  // Plane1 is dropped for its empty name, which leaves two.
  p.WriteString("Settings", "PlaneNum", "3");
  p.WriteString("Settings", "Plane0Name", "one");
  p.WriteString("Settings", "Plane0Para", "1 0 0 -1");
  p.WriteString("Settings", "Plane1Name", "");
  p.WriteString("Settings", "Plane1Para", "1 0 0 -2");
  p.WriteString("Settings", "Plane2Name", "three");
  p.WriteString("Settings", "Plane2Para", "0 1 0 -3");
  p.WriteString("Settings", "Plane3Name", "beyond the count");
  p.WriteString("Settings", "Plane3Para", "0 1 0 -3");
  // A value that is neither saved nor the default: finding 1 after the load shows that a damaged
  // ViewData resets the view instead of leaving the old one.
  PostaSettings().view.plat3d.zoom = 9;
  LoadPostaSettings(p);
  const PostaSettingsSet& s = PostaSettings();
  EXPECT_EQ(s.view.plat3d.zoom, 1);
  EXPECT_DOUBLE_EQ(s.view.plat3d.rot[0], 0.9510505);
  EXPECT_EQ(s.options.fontText.height, -12);
  EXPECT_FLOAT_EQ(s.options.charSize, 0.75f);
  ASSERT_EQ(s.elevation.named.size(), 2u);
  // Dropped planes leave no gap, so Plane2 sits at index 1 and a list index need not equal the
  // number in the key.
  EXPECT_EQ(s.elevation.named[1].name, "three");

  p.WriteString("Settings", "Plane2Para", "0 1 0");  // three numbers drop the elevation
  LoadPostaSettings(p);
  // One entry and not three: each load replaces the list instead of adding to it.
  EXPECT_EQ(PostaSettings().elevation.named.size(), 1u);
}

TEST_F(SettingsTest, ElevationPlaneTests) {
  ElevationFilter& e = PostaSettings().elevation;
  e.A = 0, e.B = 0, e.C = 1, e.D = 0;  // z = 0: a point exactly the tolerance away is on it
  double on[3] = {5, 5, 0.0001}, off[3] = {5, 5, 0.00011}, below[3] = {1, 1, -0.0001};
  EXPECT_EQ(e.IsPointOnPlane(on), 1);
  EXPECT_EQ(e.IsPointOnPlane(off), 0);
  EXPECT_EQ(e.IsPointOnPlane(below), 1);
  EXPECT_EQ(e.IsHorizontal(), 1);
  double a[3] = {0, 0, 0}, b[3] = {2, 4, 4}, x[3];
  e.D = -2;  // z = 2
  // z runs from 0 to 4 along the line, so z = 2 is met halfway, at (1, 2, 2).
  ASSERT_EQ(e.IntersectLine(a, b, x), 1);
  EXPECT_DOUBLE_EQ(x[0], 1);
  EXPECT_DOUBLE_EQ(x[2], 2);
  double c[3] = {0, 0, 5}, d[3] = {3, 1, 5};
  EXPECT_EQ(e.IntersectLine(c, d, x), 0);  // parallel

  std::string msg;
  const double vertical[2][3] = {{1, 1, 0}, {1, 1, 7}};
  // Two points define a vertical plane through both. If they lie above one another, any vertical
  // plane through them would fit, so the call is refused and the coefficients stay as they were.
  EXPECT_EQ(e.DefineFromPoints(vertical, 2, &msg), 0);
  EXPECT_EQ(msg, "定义立面的两点形成的直线不能和Z轴平行!");
  EXPECT_EQ(e.D, -2);  // unchanged
  // Points only 0.0003 apart still define a plane. The sign of its normal is left open, hence the
  // fabs below.
  const double close[2][3] = {{1, 1, 0}, {1.0003, 1, 0}};
  ASSERT_EQ(e.DefineFromPoints(close, 2), 1);
  EXPECT_EQ(e.active, 1);
  EXPECT_NEAR(std::fabs(e.B), 1, 1e-12);  // the vertical plane y = 1
  double p[3] = {7, 1, -3};
  EXPECT_EQ(e.IsPointOnPlane(p), 1);
  EXPECT_EQ(e.IsHorizontal(), 0);
  const double three[3][3] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 1}};  // the plane z = x + 1
  ASSERT_EQ(e.DefineFromPoints(three, 3), 1);
  double q[3] = {4, -2, 5};
  EXPECT_EQ(e.IsPointOnPlane(q), 1);
  // Points on one line do not fix a plane. The refusal leaves z = x + 1 in force, which is the
  // plane named next.
  const double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_EQ(e.DefineFromPoints(line, 3), 0);

  e.named.clear();
  EXPECT_EQ(e.NameCurrent("A1", &msg), 1);
  msg.clear();
  EXPECT_EQ(e.NameCurrent("A1", &msg), 0);
  EXPECT_EQ(msg, "已经存在相同名称的立面，请重新输入其它的名称");
  EXPECT_EQ(e.named.size(), 1u);
  // Spoils the current plane, so that q can lie on it again only if UseNamed copies the stored
  // coefficients back; it also has to switch the filter on.
  e.active = 0, e.D = 99;
  EXPECT_EQ(e.UseNamed(0), 1);
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.IsPointOnPlane(q), 1);
  EXPECT_EQ(e.UseNamed(1), 0);
}

TEST_F(SettingsTest, ViewStateZoomRotateAndLevels) {
  ViewState& v = PostaSettings().view;
  v.viewport[0] = 0, v.viewport[1] = 0, v.viewport[2] = 800, v.viewport[3] = 600;
  v.volume[0] = -10, v.volume[1] = 10, v.volume[2] = -7.5, v.volume[3] = 7.5;
  // 800 pixels over a volume 20 wide, and likewise 600 over 15, give 40 pixels per model unit at
  // zoom 1.
  EXPECT_DOUBLE_EQ(v.GetPixelScale(), 40);
  double t, t2;
  v.GetPickTolerance(t, t2);
  // The smaller of 0.5% of the volume's width and ten pixels: 0.005 * 20 = 0.1 against 10 / 40 =
  // 0.25, so t is 0.1 and t2 is 0.15.
  EXPECT_DOUBLE_EQ(t, std::min(0.005 * 20, 0.0125 * 800 / 40));
  EXPECT_DOUBLE_EQ(t2, 1.5 * t);
  // Zooming in at the centre does not pan; zooming out stops once the zoom is below 0.06.
  v.ZoomByWheel(120, 400, 300);
  EXPECT_DOUBLE_EQ(v.plat3d.zoom, 1.25);
  EXPECT_EQ(v.plat3d.panX, 0);
  v.ZoomByWheel(120, 0, 300);  // towards the left edge: the point under the cursor stays
  // The cursor is 400 pixels from the centre: 8 units at the old scale of 50, but 6.4 at the new
  // one of 62.5. The pan makes up the difference of 1.6, which is 0.2 * 8.
  EXPECT_NEAR(v.plat3d.panX, 0.2 * 400 / 50, 1e-12);
  // Forty steps are more than the limit lets through. The last one that acts starts at 0.06 or
  // above, and as a step takes off at most a quarter, the zoom ends above 0.045.
  for (int i = 0; i < 40; ++i) v.ZoomByWheel(-120, 400, 300);
  EXPECT_LT(v.plat3d.zoom, 0.06);
  EXPECT_GT(v.plat3d.zoom, 0.06 * 0.75);

  v.SetStandardView(32875);
  double s0 = v.GetPixelScale();
  v.RotateByDrag(90, 0, 1, 0);  // a quarter turn about the screen's vertical
  EXPECT_DOUBLE_EQ(v.GetPixelScale(), s0);
  // The front view turned by 90 degrees about the screen's y axis: screen x becomes -y or +y.
  const double* R = v.plat3d.rot;
  EXPECT_NEAR(std::fabs(R[4]), 1, 1e-12);  // row 1, column 2
  // Each column of the 3 x 3 part has to keep length 1; otherwise turning the view would also
  // stretch the model.
  for (int c = 0; c < 3; ++c) {
    double len = 0;
    for (int r = 0; r < 3; ++r) len += R[c * 4 + r] * R[c * 4 + r];
    EXPECT_NEAR(len, 1, 1e-12);
  }

  // Storey range: with two levels the nodes' range stands, with more the shown storeys give it.
  PostaModelStore& m = ModelStore();
  // The nodes lie at z = 3, 6 and 9; the levels added below at 4, 8, 12, 16 and 20, with the fifth
  // hidden.
  for (int k = 1; k <= 3; ++k) {
    ViewNode n;
    n.number = k;
    n[2] = 3.0 * k;
    m.nodes.Add(n);
  }
  for (int k = 1; k <= 2; ++k) {
    DLevelBase l;
    l.number = static_cast<int16_t>(k);
    l.elevation = static_cast<float>(4 * k);
    m.levels.Add(l);
  }
  v.ComputeModelBox();
  EXPECT_EQ(v.box[4], 3);
  EXPECT_EQ(v.box[5], 9);
  EXPECT_EQ(v.recentre, 1);
  for (int k = 3; k <= 5; ++k) {
    DLevelBase l;
    l.number = static_cast<int16_t>(k);
    l.elevation = static_cast<float>(4 * k);
    l.shown = k != 5;
    m.levels.Add(l);
  }
  m.levels.Lookup(2)->shown = 0;  // counts: the next one is shown
  v.ComputeModelBox();
  // A level closes the storey that starts at the level below it. Levels 3 and 4 are shown, so
  // their storeys span 8 to 16. Level 1 is shown too, but has no level below it and adds no
  // storey.
  EXPECT_EQ(v.box[4], 8);
  EXPECT_EQ(v.box[5], 16);
  // Only level 1 stays shown, which gives no storey, so the range falls back to 0 and 0 and not to
  // the nodes' 3 to 9.
  for (int k = 2; k <= 5; ++k) m.levels.Lookup(k)->shown = 0;
  v.ComputeModelBox();
  EXPECT_EQ(v.box[4], 0);
  EXPECT_EQ(v.box[5], 0);
}

TEST_F(SettingsTest, PrintColorsAreBlackOnlyWithoutHiddenLines) {
  ColorSettings& c = PostaSettings().colors;
  c.colorBack = 0x112233;
  c.colorToLayer = 1;
  c.ApplyPrintColors(true);  // hidden-line drawing prints in colour
  EXPECT_EQ(c.Of(3), 0xFFFFu);
  c.ApplyPrintColors(false);
  EXPECT_EQ(c.Of(3), 0u);
  EXPECT_EQ(c.colorPriStr2, 0u);
  EXPECT_EQ(c.colorToLayer, 0);
  // The background is kept when the drawing colours turn black, and colorToLayer is switched off
  // until RestoreColors.
  EXPECT_EQ(c.colorBack, 0x112233u);
  c.RestoreColors(false);
  EXPECT_EQ(c.Of(3), 0xFFFFu);
  EXPECT_EQ(c.colorPriStr2, 0xFFu);
  EXPECT_EQ(c.colorToLayer, 1);
}

TEST_F(SettingsTest, IntegralSetFiles) {
  auto& items = ModelStore().integrals;
  IntegralItem rect;
  rect.id = 5, rect.kind = 0;
  // Each coordinate gets a value of its own, so a swapped corner or axis would show after reading:
  // corner 2 starts with 20 and corner 3 has y = 31.
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) rect.corner[i][c] = 10 * i + c;
  rect.direction[1] = 1;
  IntegralItem line;
  line.id = 9, line.kind = 1;
  line.corner[0][0] = -1, line.corner[1][2] = 4;
  items.Add(rect);
  items.Add(line);
  std::string path = Path("set.int");
  ASSERT_EQ(WriteIntegralSet(path, items), 1);
  // A count of 4 bytes comes first, then the records one after another, with a size that depends
  // on the item's kind.
  EXPECT_EQ(fs::file_size(path), 4u + IntegralItem::kRectangleBytes + IntegralItem::kLineBytes);
  ClearModelStore();
  ASSERT_EQ(ReadIntegralSet(path, items), 1);
  ASSERT_EQ(items.GetCount(), 2);
  EXPECT_TRUE(*items.Lookup(5) == rect);  // numbers with gaps survive
  // This holds although the item read back carries a leftover in corner 2, so the comparison has
  // to pass over the slots a line does not use.
  EXPECT_TRUE(*items.Lookup(9) == line);
  // The line read after the rectangle keeps the rectangle's third corner in a slot it does not use.
  EXPECT_EQ(items.Lookup(9)->corner[2][0], 20);

  // The model box takes the items' points.
  ViewNode a, b;
  a.number = 1, b.number = 2, b[0] = 1, b[1] = 1, b[2] = 1;
  ModelStore().nodes.Add(a), ModelStore().nodes.Add(b);
  // The nodes span only 0 to 1, so -1 comes from the line's first point as the lowest x, and 31
  // from the rectangle's last corner as the highest y.
  PostaSettings().view.ComputeModelBox();
  EXPECT_EQ(PostaSettings().view.box[0], -1);
  EXPECT_EQ(PostaSettings().view.box[3], 31);

  // Counts the file cannot hold, and short files.
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    int result, count;
  };
  std::vector<unsigned char> one(fs::file_size(path));
  {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(one.data()), static_cast<std::streamsize>(one.size()));
  }
  // Cutting ten bytes damages only the last record, the line. The read then reports failure but
  // keeps the rectangle before it, hence result 0 with one item.
  std::vector<unsigned char> huge = one, negative = one, cut(one.begin(), one.end() - 10), empty;
  // Byte 3 is the highest byte of the little-endian count: 2 becomes 0x40000002, over a billion
  // records, and with 0x80 the sign bit is set and the count is negative.
  huge[3] = 0x40;
  negative[3] = 0x80;
  fx::put32(empty, 0);
  Case cases[] = {{"count beyond the size", huge, 0, 0},
                  {"negative count", negative, 0, 0},
                  {"short last record", cut, 0, 1},
                  {"count 0", empty, 1, 0}};
  // The store still holds the two items when the first case runs, so its count of 0 shows that a
  // failed read also removes what was there before.
  for (const Case& c : cases) {
    fx::WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadIntegralSet(path, items), c.result) << c.what;
    EXPECT_EQ(items.GetCount(), c.count) << c.what;
  }
}
