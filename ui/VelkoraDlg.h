// The settings dialog: the enable switch, the remember option and the five hot keys.
#pragma once

#include "../framework/Dialog.h"
#include "../res/resource.h"
#include "MyHotKeyCtrl.h"

class CVelkoraDlg : public CDialog {
  public:
    explicit CVelkoraDlg(HWND hwndParent);
    ~CVelkoraDlg() override = default;

    BOOL m_bEnabled;
    DWORD m_dwHKVolUp;
    DWORD m_dwHKVolDown;
    DWORD m_dwHKVolMin;
    DWORD m_dwHKVolMax;
    DWORD m_dwHKVolMute;
    BOOL m_bSave;
    CMyHotKeyCtrl m_ctlHKVolMin;
    CMyHotKeyCtrl m_ctlHKVolMax;
    CMyHotKeyCtrl m_ctlHKVolUp;
    CMyHotKeyCtrl m_ctlHKVolDown;
    CMyHotKeyCtrl m_ctlHKVolMute;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID, UINT nCode) override;

  private:
    void OnClickedEnabled();
};
