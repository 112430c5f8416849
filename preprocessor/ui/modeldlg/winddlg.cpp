// winddlg: the wind-tunnel import dialog.
#include "modeldlg/winddlg.h"

#include "model/interaction.h"

// Asks for the pressure file and the options of the wind-tunnel import, and explains the file
// formats and the calculation in message boxes. The window works directly on the record it is
// given, both on OK and while browsing. RunWindTunnelDataDialog therefore hands it a copy and
// copies that back on OK alone.
const char* const kWindStaticFormatText =
    "静态风压可以取平均风压＋脉动风压×系数，其文件格式如下：\r\n"
    "第1行为所测风压点的总数n\r\n第2行到第n+1行为各测点的数据，每行的格式如下：\r\n"
    "测点的X坐标  测点的Y坐标  测点的Z坐标  测点的静态风压值\r\n数据之间用空格格开，"
    "不允许出现空行，单位与当前程序选取的单位一致。例如：\r\n"
    "4\r\n-9.1\t2.1\t0.6\t-0.71\r\n-2.8\t1.4\t0.4\t-0.73\r\n-12.8\t3.3\t1.0\t-0.75\r\n-11.8\t4.7\t1.4\t-0.77";

// The sample follows the row rule in the text: 3 points with 4 samples give 3*(4+1) = 15 rows
// after the first.
const char* const kWindDynamicFormatText =
    "动态风压文件包含所有测点的压力随时间变化的数据，其格式如下：\r\n\r\n"
    "第1行包含两个数值，格式为：\r\n所测风压点的总数n  每个测点的采样数m\r\n"
    "后面紧跟n组数据，每组数据有m+1行，共n*(m+1)行，每组数据中的第1行格式为:\r\n"
    "[测点编号  测点X坐标  测点Y坐标  测点Z坐标]\r\n其余m行包含该测点在m个时间点的压力值，"
    "每一行的格式为：\r\n时间  压力值\r\n"
    "数据之间用空格格开，不允许出现空行，单位与当前程序选取的单位一致。例如：\r\n"
    "3\t4\r\n[1\t3.5\t4.4\t3.0]\r\n0.1\t0.65\r\n0.3\t0.75\r\n0.5\t0.72\r\n0.7\t0.6\r\n"
    "[2\t4.5\t2.4\t3.0]\r\n0.1\t0.55\r\n0.3\t0.66\r\n0.5\t0.70\r\n0.7\t0.58\r\n"
    "[3\t5.5\t3.4\t3.0]\r\n0.1\t0.58\r\n0.3\t0.76\r\n0.5\t0.65\r\n0.7\t0.61";

const char* const kWindConversionText =
    "说明：如果读入静态风压结果，程序将依据插值计算出各板壳单元处的风压值，然后把该风压值作为板壳单元“当前荷载种类”下的"
    "分布荷载，"
    "此操作可撤销。如果读入动态风压值，程序将计算板壳单元在所有时间点的压力值，然后把压力值转换成节点随时间变化的荷载曲"
    "线，"
    "最后把这些曲线作为时程分析的时间荷载曲线，此操作不能撤销。";

// The advice of at most 10 candidates is not enforced; the dialog accepts up to 30.
const char* const kWindInterpolationText =
    "插值说明：对每个需要求风压的点，程序在其附近的若干个可能插值点中寻找最好的四个点，要求它们形成一个凸的、形状良好的"
    "空间四边形，"
    "然后由这四个点的风压值插值求出该点的风压。可能插值点的个数由您输入，为减少计算量，此数最好不超过10；您也可以要求可"
    "能插值点"
    "到板壳所在平面的垂直距离小于给定的距离值。";

BEGIN_MESSAGE_MAP(CWindTunnelDataWnd, CDialog)
ON_BN_CLICKED(kWindBrowse, OnBrowse)
ON_CONTROL_RANGE(BN_CLICKED, kWindStaticFormat, kWindDynamicFormat, OnHelp)
ON_CONTROL_RANGE(BN_CLICKED, kWindConversion, kWindConversion, OnHelp)
ON_CONTROL_RANGE(BN_CLICKED, kWindInterpolation, kWindInterpolation, OnHelp)
END_MESSAGE_MAP()

CWindTunnelDataWnd::CWindTunnelDataWnd(CWindTunnelDataDlg& data, CWnd* parent)
    : CDialog(&kWindTunnelTpl, parent), m_data(data), m_candidates(static_cast<BYTE>(data.candidateCount)) {}

void CWindTunnelDataWnd::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kWindShownOnly, m_data.shownOnly);
  // The record holds the position in the radio group: 0 for static, 1 for dynamic.
  DDX_Radio(pDX, kWindStatic, m_data.dynamic);
  DDX_Check(pDX, kWindReplace, m_data.replace);
  DDX_Text(pDX, kWindFile, m_data.path);
  DDX_Text(pDX, kWindCandidates, m_candidates);
  // Checks the field exchanged just before it, so the two calls must stay together and in this
  // order.
  DDV_MinMaxByte(pDX, m_candidates, 4, 30);
  DDX_Check(pDX, kWindLimit, m_data.planeFilter);
  DDX_Text(pDX, kWindDistance, m_data.planeTolerance);
  // A refused count such as 31 stays in m_candidates and does not reach the record.
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) m_data.candidateCount = m_candidates;
}

void CWindTunnelDataWnd::OnBrowse() {
  CFileDialog fd(TRUE, nullptr, nullptr, OFN_ENABLESIZING, "风洞实验结果风压分布文件(*.*)|*.*||", this);
  if (fd.DoModal() != IDOK) return;
  // Typed values are stored before the path is set. The refresh below reloads the controls from
  // the record and would drop them otherwise, and storing after setting the path would replace it
  // with the old text of the box.
  UpdateData(TRUE);
  m_data.path = fd.GetPathName();
  UpdateData(FALSE);
}

void CWindTunnelDataWnd::OnHelp(UINT id) {
  const char* text = id == kWindStaticFormat    ? kWindStaticFormatText
                     : id == kWindDynamicFormat ? kWindDynamicFormatText
                     : id == kWindConversion    ? kWindConversionText
                                                : kWindInterpolationText;
  UI().ShowMessageBox(text, kMbOk);
}

int RunWindTunnelDataDialog(CWindTunnelDataDlg& data) {
  CWindTunnelDataDlg work = data;  // Cancel leaves the record as it was
  // The window keeps a reference to this copy, so the copy must outlive it.
  CWindTunnelDataWnd dlg(work);
  if (dlg.DoModal() != IDOK) return kIdCancel;
  data = work;
  return kIdOk;
}
