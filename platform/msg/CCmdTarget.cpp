// CCmdTarget: message-map lookup, command-UI update and registered message ids.
#include "msg/CCmdTarget.h"
#include <map>
#include <string>

// Walks chains of message maps, from an object's own class to its bases, to find the handler of a
// command or window message. Commands match by code and id range in OnCmdMsg, other messages by
// number in FindMessageEntry, and CCmdUI::DoUpdate relies on the former to set an element's state.
// RegisterWindowMessageA separately turns names into message ids.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  for (const AFX_MSGMAP* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e) {
      // The id range is inclusive and the first match ends the search, so a derived class's entry
      // hides its base's.
      if (e->nMessage == WM_COMMAND && e->nCode == (UINT)nCode && nID >= e->nID && nID <= e->nLastID) {
        if (!probe) e->pfn(this, (WPARAM)nID, 0, pExtra);
        return true;
      }
    }
    if (!m->pfnGetBaseMap) break;
  }
  return false;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const AFX_MSGMAP* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e) {
      if (e->nMessage == WM_COMMAND) continue;
      // A registered id is known only at run time, so the entry points to it; 0 there matches
      // nothing.
      if (e->pnRegMsg ? (*e->pnRegMsg != 0 && *e->pnRegMsg == message) : e->nMessage == message) return e;
    }
    if (!m->pfnGetBaseMap) break;
  }
  return nullptr;
}

void CCmdUI::DoUpdate(CCmdTarget* target) {
  m_bEnableChanged = false;
  if (target->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this)) return;
  // No update handler: enabled exactly when some target handles the command.
  Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, true));
}

UINT RegisterWindowMessageA(const char* name) {
  static std::map<std::string, UINT> byName;
  static std::map<UINT, std::string> byId;
  std::string key;
  for (const char* p = name; *p; ++p) key += (*p >= 'a' && *p <= 'z') ? (char)(*p - 32) : *p;
  auto it = byName.find(key);
  if (it != byName.end()) return it->second;
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 16777619u;
  const UINT span = REGISTERED_MSG_LAST - REGISTERED_MSG_FIRST + 1;
  // A taken id moves on to the next one and wraps at the end: after 0xFFFF comes 0xC000.
  UINT id = REGISTERED_MSG_FIRST + h % span;
  while (byId.count(id)) id = REGISTERED_MSG_FIRST + (id - REGISTERED_MSG_FIRST + 1) % span;
  byName[key] = id;
  byId[id] = key;
  return id;
}
