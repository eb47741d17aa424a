// The settings dialog: the enable switch, the remember option, the five hot keys and the level
// display's switch.
#pragma once

#include "../framework/Dialog.h"
#include "../res/resource.h"
#include "MyHotKeyCtrl.h"
#include "VelkoraSettings.h"

class CVelkoraDlg : public CDialog {
  public:
    explicit CVelkoraDlg(HWND hwndParent);
    ~CVelkoraDlg() override = default;

    // Filled before the dialog runs; after OK it holds what the user chose.
    VelkoraSettings m_settings;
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
