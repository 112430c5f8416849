// meshdlgs: the mesh boundary panel, the mesh size dialog and the mesh confirmation.
#include "modeldlg/meshdlgs.h"

#include "common/workplanemesh.h"

#include <cmath>
#include <vector>

#include "mesher/areamesher.h"
#include "mesher/meshconfirm.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/smalldlgs.h"
#include "view/drawhelpers.h"
#include "view/viewtransform.h"

// ==== boundary panel ====

BEGIN_MESSAGE_MAP(CMeshBoundaryDlg, CModelessDialog)
ON_BN_CLICKED(kMeshAddBoundary, OnAdd)
ON_BN_CLICKED(kMeshBoundaryFromMembers, OnFromMembers)
ON_BN_CLICKED(kMeshDeleteBoundary, OnDelete)
ON_BN_CLICKED(kMeshGenerate, OnGenerate)
END_MESSAGE_MAP()

CMeshBoundaryDlg::CMeshBoundaryDlg(const char* addText, const char* deleteText, const char* generateText,
                                   int (*generate)(), CWnd* parent)
    : CModelessDialog(&kMeshBoundaryTpl, parent), m_generate(generate) {
  m_texts[0] = addText, m_texts[1] = deleteText, m_texts[2] = generateText;
}

BOOL CMeshBoundaryDlg::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  UpdateButtons();
  return TRUE;
}

// Both buttons depend on whether any mesh boundary exists in the model. OnInitDialog sets them
// once and OnGenerate again after its run; a boundary added or deleted in between shows here only
// when someone calls this.
void CMeshBoundaryDlg::UpdateButtons() {
  const bool any = !Model().meshBoundaries.empty();
  GetDlgItem(kMeshDeleteBoundary)->EnableWindow(any);
  GetDlgItem(kMeshGenerate)->EnableWindow(any);
}

namespace {
// Goes through the shell's hook, so with no shell installed the three boundary buttons do nothing.
void Start(int code, unsigned id) {
  if (ModelDialogHooks().startOperation) ModelDialogHooks().startOperation(code, id, StringOf(id));
}
}  // namespace

// The codes 500, 501 and 502 of these three handlers are the range that OnGenerate ends; a new
// boundary operation with a code outside it would keep running while the mesh is generated.
void CMeshBoundaryDlg::OnAdd() { Start(500, 158); }
void CMeshBoundaryDlg::OnFromMembers() { Start(501, 159); }
void CMeshBoundaryDlg::OnDelete() { Start(502, 160); }

void CMeshBoundaryDlg::OnGenerate() {
  // A boundary operation still waiting for input is ended first, so that it does not stay active
  // while the generation works on the boundaries.
  if (ModelDialogHooks().endOperation) ModelDialogHooks().endOperation(500, 502);
  if (m_generate) m_generate();
  // The generation function may have changed the boundaries, so the buttons are set again from the
  // model.
  UpdateButtons();
}

// ==== mesh size ====

CMeshParamDlg::CMeshParamDlg(CWnd* parent) : CDialog(&kMeshParamTpl, parent) {}

BOOL CMeshParamDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // These controls of the template are hidden and DoDataExchange does not read them, so m_material
  // keeps its initial value.
  for (UINT id : {UINT(kMeshPlaneOptions), UINT(kMeshMaterial), UINT(kMeshMaterialLabel)})
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  return TRUE;
}

void CMeshParamDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kMeshSize, m_size);
  DDX_Check(pDX, kMeshTransition, m_transition);
}

// The dialog edits its own copies, so the caller's values change only after OK. A typed -0.5 comes
// back as 0.5, and the transition flag comes back as exactly 0 or 1.
bool AskMeshSize(double& size, unsigned char& transition) {
  CMeshParamDlg dlg;
  dlg.m_size = size;
  dlg.m_transition = transition;
  if (dlg.DoModal() != IDOK) return false;
  size = std::fabs(dlg.m_size);
  transition = static_cast<unsigned char>(dlg.m_transition ? 1 : 0);
  return true;
}

// Every way of closing the question other than IDOK counts as a refusal.
bool AskAcceptMesh(const CString& text) {
  CQuestionDlg dlg("请选择", text, "接受", "不接受");
  return dlg.DoModal() == IDOK;
}

void InstallMeshDialogs() {
  MeshDialogs().askSize = AskMeshSize;
  MeshDialogs().askAccept = AskAcceptMesh;
  // Runs started through this hook ask for the size and for acceptance, and take the inner nodes:
  // noDialogs and noInnerNodes are both false.
  MeshDialogs().confirm = [](AreaMesher& mesher, bool quadsOnly) {
    return ConfirmAutoMesh(mesher, quadsOnly, false, false);
  };
  MeshDialogs().preview = [](AreaMesher& mesher) { DrawMeshPreview(mesher.quadrilaterals, mesher.triangles); };
}

// ==== mesh confirmation ====

namespace {
// The interaction during the mesher's run: its acceptance question becomes the two-button
// question dialog; everything else goes where it always goes.
class MeshQuestionUI : public Interaction {
 public:
  explicit MeshQuestionUI(Interaction& base) : m_base(base) {}
  int ShowMessageBox(const CString& text, int style) override {
    // Only the exact combination of yes/no buttons and question icon is taken for the acceptance
    // question. A message with another style goes to the base unchanged.
    if (style != (kMbYesNo | kMbIconQuestion)) return m_base.ShowMessageBox(text, style);
    return AskAcceptMesh(text) ? kIdYes : kIdNo;
  }
  void ShowStatusText(const CString& text) override { m_base.ShowStatusText(text); }
  void ShowProgress(double f) override { m_base.ShowProgress(f); }
  void SetModelModified(bool m) override { m_base.SetModelModified(m); }
  bool InputValues(const CString& t, const std::vector<CString>& l, std::vector<double>& v) override {
    return m_base.InputValues(t, l, v);
  }
  bool InputTable(const CString& t, std::vector<std::vector<double>>& r) override { return m_base.InputTable(t, r); }

 private:
  // Held by reference, so the base interaction must outlive this object.
  Interaction& m_base;
};
}  // namespace

// Steps run in a fixed order: the boundaries are fed first, because their number decides whether
// there is anything to ask about and their length gives the default size; then come the size, the
// meshing and the answer.
bool ConfirmAutoMesh(AreaMesher& mesher, bool quadsOnly, bool noDialogs, bool noInnerNodes) {
  if (Model().viewSettings.viewMode == 3) return false;
  const ViewTransform& T = VekView().transform;
  double sides = 0;
  // The lambda turns model coordinates into plane coordinates of the current view. The call
  // returns the number of boundary segments and leaves their summed length in sides.
  const int segments = FeedWorkPlaneMesh(
      mesher, !noInnerNodes, [&T](const double p[3], double& u, double& v) { T.ToPlaneCoords(p, u, v); }, sides);
  if (segments == 0) return false;  // no boundary on the work plane: nothing to mesh
  // With noDialogs the size already in the mesher is used. A size of 0 becomes the mean below: a
  // total length of 24 over 12 segments gives 2.
  if (!noDialogs && !AskMeshSize(mesher.targetSize, mesher.sizeTransition)) return false;
  // A size of 0 leaves the choice to the program: the mean boundary side.
  if (!(mesher.targetSize > 1e-10)) mesher.targetSize = sides / segments;
  // The present interaction is remembered before the swap, since UI() would return the replacement
  // afterwards.
  Interaction& base = UI();
  MeshQuestionUI asking(base);
  SetInteraction(&asking);
  const bool accepted = RunAutoMesh(mesher, quadsOnly, noDialogs);
  // The replacement is a local object, so it must be uninstalled before this function returns. If
  // the scripted interaction was active before, null is set instead of its address.
  SetInteraction(&base == &ScriptedUI() ? nullptr : &base);
  // The preview goes with the next picture, whatever the answer.
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
  return accepted;
}
