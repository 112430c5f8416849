// meshdlgs: automatic meshing inside the drawn boundaries. The boundary panel (template 220
// "边界维护按钮") adds and deletes boundaries and starts the generation; ConfirmAutoMesh feeds the
// boundaries of the work plane and the nodes inside them to the area mesher, asks for the mesh
// size (template 221 "自动剖分的参数设置"), meshes, and asks whether to accept the mesh.
#pragma once

#include "desktop/dialogbases.h"
#include "modeldlg/modeldlgids.h"

class AreaMesher;

class CMeshBoundaryDlg : public CModelessDialog {
 public:
  // The three texts of the opener (kept with the panel) and its generation function.
  CMeshBoundaryDlg(const char* addText, const char* deleteText, const char* generateText, int (*generate)(),
                   CWnd* parent = nullptr);
  BOOL Create(CWnd* parent) { return CModelessDialog::Create(m_pTemplate, parent); }
  BOOL OnInitDialog() override;
  void OnAdd();
  void OnFromMembers();
  void OnDelete();
  void OnGenerate();
  // The idle update: deleting and generating need a boundary.
  void UpdateButtons();
  CString m_texts[3];
  int (*m_generate)();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMeshParamDlg : public CDialog {
 public:
  explicit CMeshParamDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  double m_size = 0;
  int m_transition = 1;
  int m_material = 0;
};

// The mesh size dialog on the mesher's global size and transition flag (the size taken absolute);
// false on Cancel, the values then unchanged.
bool AskMeshSize(double& size, unsigned char& transition);
// The mesher's question in the two-button question dialog; true when the mesh is accepted.
bool AskAcceptMesh(const CString& text);
// Gives the meshing runs of the element generations these two dialogs (MeshDialogs()).
void InstallMeshDialogs();

// Meshes the boundaries of the current work plane (none on the 3-D platform); with inner nodes
// unless noInnerNodes: a node on the work plane inside an odd number of boundaries is a fixed
// point of the mesh. Unless noDialogs the mesh size is asked first and the mesh put to the user.
// True when the mesh was made and accepted.
bool ConfirmAutoMesh(AreaMesher& mesher, bool quadsOnly, bool noDialogs, bool noInnerNodes);
