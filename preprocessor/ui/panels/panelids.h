// panelids: the resource ids of the parameter, property and element panels and their layouts,
// stated once for the layouts (panels.rc) and the panels' code, as a desktop program keeps its
// resource ids in one header. An id is unique within its panel only: the panels reuse numbers
// freely.
#pragma once

#include "ui/afxwin.h"

// The layouts: compiled from panels.rc, but for the wall load panel, which its source builds
// from the id table its code reads.
extern const DlgTemplate kRestraintTpl, kLocalAxisTpl, kEndReleaseTpl, kNodeLoadTpl, kColumnParaTpl, kWindLoadTpl,
    kMultiEditTpl, kRegionLoadTpl;
extern const DlgTemplate kSectionParaTpl, kMaterialParaTpl, kPropertyTpl;
extern const DlgTemplate kAxisForceTypeTpl, kShellThickTpl, kShapeCoefTpl;
extern const DlgTemplate kWallHoleTpl, kWallLoadTpl, kFrameTempTpl, kShellTypeTpl, kShellNodeOrderTpl, kShellSpringTpl,
    kSolidGenTpl, kWallInfoTpl, kFrameInfoTpl;

enum : UINT {
  // parampanels: CParamPanel, CRestraintDlg, CLocalAxisDlg, CEndReleaseDlg, NewNodeLoadPanel, CColumnParaDlg,
  // CWindLoadDlg, CMultiEditDlg, CRegionLoadDlg
  // restraints
  kRsFirst = 1040,
  kRsLast = 1045,
  kRsAll = 1270,
  kRsNone = 1279,
  kRsInvert = 1272,
  // local axes
  kLaAxis = 1107,
  kLaPointFlag = 1411,
  kLaX = 1070,
  kLaY = 1071,
  kLaZ = 1072,
  kLaAlongX = 1109,
  kLaAlongY = 1110,
  kLaAlongZ = 1111,
  kLaPick = 1112,
  kLaLabelX = 1076,
  kLaLabelY = 1077,
  kLaLabelZ = 1078,
  // end releases
  kErFirst = 1356,
  kErLast = 1361,
  kErSpinFirst = 1362,
  kErHinged = 1429,
  kErRigid = 1430,
  // node load
  kNlFx = 1067,
  kNlFy = 1068,
  kNlFz = 1069,
  kNlMx = 1204,
  kNlMy = 1205,
  kNlMz = 1206,
  kNlReplace = 1145,
  kNlAdd = 1146,
  kNlSubtract = 1147,
  kNlDelete = 1148,
  kNlDeleteAll = 1149,
  kNlValue = 1207,
  // column parameters
  kCpAngle = 1072,
  kCpSecond = 1073,
  kCpSecondLabel = 1208,
  kCpPick = 1262,
  // wind data
  kWlStoreys = 1209,
  kWlShape = 1210,
  // generic values
  kMeTitle = 1199,
  kMeFirstEdit = 1202,
  kMeFirstLabel = 1208,
  // small-region load
  kRlFrame = 1084,
  kRlTitle = 1199,
  kRlTable = 501,
  // propertypanels: CSectionParaDlg, CMaterialParaDlg, CPropertyDlg
  kMpText = 1012,
  kMpCombo = 1064,
  kMpLibrary = 1149,
  kSpPicture = 1126,
  kPpMaterial = 1293,
  kPpSection = 1291,
  kPpConcrete = 1387,
  kPpSteel = 1068,
  kPpVariable = 1069,
  kPpHint = 1436,
  // elementpanels: CWallHoleDlg, CWallLoadDlg, NewFrameTempPanel, CShellTypeDlg, NewShellNodeOrderPanel,
  // CShellSpringDlg, CSolidGenDlg, CElementInfoDlg, CWallInfoDlg, CFrameInfoDlg, NewAxisForceTypePanel, CShellThickDlg,
  // NewShapeCoefPanel
  // wall opening
  kWhWidth = 1140,
  kWhHeight = 1141,
  kWhSill = 1142,
  kWhDistance = 1143,
  kWhLeft = 1407,
  kWhCentred = 1408,
  kWhRight = 1409,
  // wall load
  kWallPicture = 1005,  // the frame of the wall panels' picture
  kWlS1 = 1344,
  kWlS2 = 1175,
  kWlS3 = 1176,
  kWlS4 = 1345,
  kWlS5 = 1346,
  kWlS6 = 1177,
  kWlS7 = 1347,
  kWlUnits = 1333,
  // beam-column temperature and prestress
  kFtPrestress = 1065,
  kFtT1 = 1062,
  kFtT2 = 1063,
  kFtT3 = 1064,
  // shell kind
  kStKind = 1218,
  kStTriangle = 1455,
  kStQuad = 1456,
  // shell node order
  kSoReverse = 1297,
  kSoRotate = 1138,
  // shell distributed spring
  kSsStiffness = 1265,
  kSsDx = 1073,
  kSsDy = 1074,
  kSsDz = 1075,
  kSsPick = 1326,
  kSsBoth = 1460,
  kSsTension = 1461,
  kSsCompression = 1462,
  kSsNormal = 1401,
  kSsAdd = 1266,
  kSsReplace = 1102,
  // solid generation
  kSgKind = 1218,
  kSgLayersLabel = 1253,
  kSgLayers = 1254,
  kSgHeightLabel = 1255,
  kSgHeight = 1256,
  kSgCopy = 1260,
  // element information
  kEiLeft = 1292,
  kEiRight = 1293,
  // member behaviour
  kAfOrdinary = 1421,
  kAfTension = 1422,
  kAfCompression = 1423,
  // shell thickness
  kThFirst = 1462,
  kThLast = 1465,
  kThEqual = 1414,
  kThMesh = 1466,
  kThMeshLabel = 1469,
  kThInterpolate = 1034,
  kThPointFirst = 1236,
  kThPointLast = 1247,
  kThToggle = 1436,
  kThPick = 1468,
  kThNote = 1022,
  // shape factor
  kScValue = 1210,
};
