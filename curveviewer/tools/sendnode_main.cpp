// tracel-sendnode SYSFILE NODE [DIRECTION [KIND]]: hands a node over to the running curve
// viewer the way the post-processor does: finds the window answering "ARE_YOU_TRACEL"
// (200 ms per window), sends the job's system file in a 260-byte WM_COPYDATA block
// (dwData 1), then posts "TRACELACCEPTNODE" with the node, direction (low word) and
// response kind (high word). Exit status 0 when handed over, 1 when no curve viewer answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "ipc/ipc.h"
#include "msg/CCmdTarget.h"

int main(int argc, char** argv)
{
  if (argc < 3) {
    fprintf(stderr, "usage: tracel-sendnode SYSFILE NODE [DIRECTION 0-7 [KIND 1-3]]\n");
    return 2;
  }
  int node = atoi(argv[2]), dir = argc > 3 ? atoi(argv[3]) : 0, kind = argc > 4 ? atoi(argv[4]) : 1;
  if (strlen(argv[1]) >= 260) {
    fprintf(stderr, "tracel-sendnode: path longer than 259 bytes\n");
    return 2;
  }
  UINT are = RegisterWindowMessageA("ARE_YOU_TRACEL"), accept = RegisterWindowMessageA("TRACELACCEPTNODE");
  HWND found = 0;
  for (HWND h : IpcEnumWindows()) {
    LRESULT r = 0;
    if (IpcSendMessageTimeout(h, are, 0, 0, 200, &r) && (UINT)r == are) {
      found = h;
      break;
    }
  }
  if (!found) {
    fprintf(stderr, "tracel-sendnode: no curve viewer is running\n");
    return 1;
  }
  char block[260] = {0};
  memcpy(block, argv[1], strlen(argv[1]));
  COPYDATASTRUCT cds{1, sizeof block, block};
  LRESULT r = 0;
  if (!IpcSendCopyData(found, 0, cds, 10000, &r) || !IpcPostMessage(found, accept, (WPARAM)node, MAKELPARAM(dir, kind))) {
    fprintf(stderr, "tracel-sendnode: the curve viewer did not take the node\n");
    return 1;
  }
  return 0;
}
