#include "VolumeOutMaster.h"

CVolumeOutMaster* g_pNotifyTarget = nullptr;

// This module's own instance, whichever binary the code is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HINSTANCE ModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HMIXEROBJ AsMixerObj(HMIXER hMixer) {
    return reinterpret_cast<HMIXEROBJ>(hMixer);
}

// The value record of one control: channels x (items, or 1) values of four bytes each.
MIXERCONTROLDETAILS ControlDetails(DWORD dwControlId, DWORD cChannels, DWORD cItems,
                                   void* pValues) {
    MIXERCONTROLDETAILS details;
    ZeroMemory(&details, sizeof details);
    details.cbStruct = sizeof details;
    details.dwControlID = dwControlId;
    details.cChannels = cChannels;
    details.cMultipleItems = cItems;
    details.cbDetails = 4;
    details.paDetails = pValues;
    return details;
}

} // namespace

void FillProbeFormat(WAVEFORMATEX* pFormat) {
    ZeroMemory(pFormat, sizeof *pFormat);
    pFormat->wFormatTag = WAVE_FORMAT_PCM;
    pFormat->nChannels = 1;
    pFormat->nSamplesPerSec = 22050;
    pFormat->nAvgBytesPerSec = 44100;
    pFormat->nBlockAlign = 2;
    pFormat->wBitsPerSample = 16;
    pFormat->cbSize = 0;
}

LRESULT CALLBACK MixerNotifyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == MM_MIXM_CONTROL_CHANGE && g_pNotifyTarget != nullptr)
        g_pNotifyTarget->OnControlChange(static_cast<DWORD>(lParam));
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

namespace {

// Hands the window back to the system's procedure and has its own thread close it when it next
// dispatches: for a window that cannot be destroyed here, in a module that may be gone by then.
void CloseOnItsThread(HWND hWnd) {
    SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

} // namespace

void CVolumeOutMaster::WindowCloser::operator()(HWND hWnd) const {
    // Only the window's own thread can destroy it.
    if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
        api->DestroyWindow(hWnd);
    else
        CloseOnItsThread(hWnd);
}

CVolumeOutMaster::CVolumeOutMaster(const MixerApi& api) : m_api(api) {
    Open();
}

void CVolumeOutMaster::Open() {
    if (!OpenMixer())
        return;
    g_pNotifyTarget = this;
    if (!FindVolumeControl()) {
        CloseMixer();
        g_pNotifyTarget = nullptr;
    }
}

CVolumeOutMaster::~CVolumeOutMaster() {
    CloseMixer();
    g_pNotifyTarget = nullptr;
}

void CVolumeOutMaster::LetGoAtUnload() {
    if (HWND hWnd = m_notifyWnd.release())
        CloseOnItsThread(hWnd);
    (void)m_hMixer.release();
    (void)m_notifyClass.release();
    m_bLineFound = false;
    m_bUsable = false;
    g_pNotifyTarget = nullptr;
}

bool CVolumeOutMaster::OpenMixer() {
    if (m_api.mixerGetNumDevs() == 0)
        return false;

    // The wave output is opened only to learn which mixer belongs to it; nothing is played.
    WAVEFORMATEX format;
    FillProbeFormat(&format);
    HWAVEOUT hWaveOut = nullptr;
    if (m_api.waveOutOpen(&hWaveOut, WAVE_MAPPER, &format, 0, 0, 0) != MMSYSERR_NOERROR)
        return false;
    MMRESULT idResult = m_api.mixerGetID(reinterpret_cast<HMIXEROBJ>(hWaveOut), &m_uMixerId,
                                         MIXER_OBJECTF_HWAVEOUT);
    m_api.waveOutClose(hWaveOut);
    if (idResult != MMSYSERR_NOERROR)
        return false;

    // The class belongs to this module's own instance, so that two copies of the plug-in never
    // share it, and its procedure is the system's: a class that outlives this module (its
    // window still open on another thread) points at nothing of ours. The window is subclassed
    // for as long as this object holds it.
    HINSTANCE instance = ModuleInstance();
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = MIXER_NOTIFY_CLASS;
    // Should the class still exist, registration fails harmlessly and the existing class serves.
    ATOM atom = m_api.RegisterClassExA(&wc);
    if (atom != 0)
        m_notifyClass =
            UniqueWindowClass(atom, WindowClassCloser{instance, m_api.UnregisterClassA});

    m_notifyWnd = UniqueAny<HWND, WindowCloser>(
        m_api.CreateWindowExA(0, MIXER_NOTIFY_CLASS, MIXER_NOTIFY_TITLE, WS_POPUP | WS_DISABLED, 0,
                              0, 0, 0, nullptr, nullptr, instance, nullptr),
        WindowCloser{&m_api});
    if (!m_notifyWnd) {
        m_notifyClass.reset();
        return false;
    }
    SetWindowLongPtrA(m_notifyWnd.get(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&MixerNotifyWndProc));
    m_api.ShowWindow(m_notifyWnd.get(), SW_HIDE);

    HMIXER hMixer = nullptr;
    if (m_api.mixerOpen(&hMixer, m_uMixerId, reinterpret_cast<DWORD_PTR>(m_notifyWnd.get()), 0,
                        CALLBACK_WINDOW) == MMSYSERR_NOERROR) {
        m_hMixer = UniqueAny<HMIXER, MixerCloser>(hMixer, MixerCloser{&m_api});
        return true;
    }
    m_notifyWnd.reset();
    m_notifyClass.reset();
    return false;
}

bool CVolumeOutMaster::FindVolumeControl() {
    MIXERLINEA line;
    ZeroMemory(&line, sizeof line);
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (m_api.mixerGetLineInfoA(AsMixerObj(m_hMixer.get()), &line,
                                MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
        return false;

    MIXERCONTROLA control;
    ZeroMemory(&control, sizeof control);
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSA controls;
    ZeroMemory(&controls, sizeof controls);
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    MMRESULT result = m_api.mixerGetLineControlsA(AsMixerObj(m_hMixer.get()), &controls,
                                                  MIXER_GETLINECONTROLSF_ONEBYTYPE);
    m_bUsable =
        result == MMSYSERR_NOERROR && (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) == 0;

    // Copied whether or not the control was found; the getters hide them behind m_bUsable.
    m_dwControlId = control.dwControlID;
    m_dwMinLevel = control.Bounds.dwMinimum;
    m_dwMaxLevel = control.Bounds.dwMaximum;
    m_dwLevelSteps = control.Metrics.cSteps;
    m_nChannels = line.cChannels;
    m_dwLineId = line.dwLineID;
    lstrcpynA(m_szName, line.Target.szPname, sizeof m_szName);
    // Some drivers (Wine's among them) leave the line's product name empty: the mixer's own
    // names the output then.
    MIXERCAPSA caps;
    if (m_szName[0] == '\0' &&
        m_api.mixerGetDevCapsA(m_uMixerId, &caps, sizeof caps) == MMSYSERR_NOERROR)
        lstrcpynA(m_szName, caps.szPname, sizeof m_szName);
    m_bLineFound = true;
    return true;
}

void CVolumeOutMaster::CloseMixer() {
    m_hMixer.reset();
    m_notifyWnd.reset();
    m_notifyClass.reset();
    m_bLineFound = false;
    m_bUsable = false;
}

bool CVolumeOutMaster::IsUsable() {
    return m_bUsable;
}

DWORD CVolumeOutMaster::GetLevelSteps() {
    return m_bUsable ? m_dwLevelSteps : VOLUME_NO_LEVEL;
}

DWORD CVolumeOutMaster::GetMinLevel() {
    return m_bUsable ? m_dwMinLevel : VOLUME_NO_LEVEL;
}

DWORD CVolumeOutMaster::GetMaxLevel() {
    return m_bUsable ? m_dwMaxLevel : VOLUME_NO_LEVEL;
}

DWORD CVolumeOutMaster::GetLevel() {
    // A line without channels has no first value to read.
    if (!m_bUsable || m_nChannels == 0)
        return VOLUME_NO_LEVEL;
    HeapArray<MIXERCONTROLDETAILS_UNSIGNED> values(m_nChannels);
    if (!values)
        return VOLUME_NO_LEVEL;
    MIXERCONTROLDETAILS details = ControlDetails(m_dwControlId, m_nChannels, 0, values.get());
    if (m_api.mixerGetControlDetailsA(AsMixerObj(m_hMixer.get()), &details,
                                      MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return VOLUME_NO_LEVEL;
    return values[0].dwValue;
}

void CVolumeOutMaster::SetLevel(DWORD dwLevel) {
    if (!m_bUsable || m_nChannels == 0)
        return;
    // Refused, not clamped: the caller clamps.
    if (dwLevel < m_dwMinLevel || dwLevel > m_dwMaxLevel)
        return;
    HeapArray<MIXERCONTROLDETAILS_UNSIGNED> values(m_nChannels);
    if (!values)
        return;
    for (DWORD i = 0; i < m_nChannels; ++i)
        values[i].dwValue = dwLevel;
    MIXERCONTROLDETAILS details = ControlDetails(m_dwControlId, m_nChannels, 0, values.get());
    m_api.mixerSetControlDetails(AsMixerObj(m_hMixer.get()), &details,
                                 MIXER_SETCONTROLDETAILSF_VALUE);
}

void CVolumeOutMaster::SwitchOutputOn() {
    SwitchOutput(true);
}

void CVolumeOutMaster::SwitchOutputOff() {
    SwitchOutput(false);
}

void CVolumeOutMaster::SwitchOutput(bool bOn) {
    if (!m_bLineFound)
        return;
    // The stop turns the sound back on through here: one refused call must not leave the user's
    // output muted after the host has stopped. A switch that did not go through is made once
    // more, with the line and its controls asked afresh.
    if (!TrySwitchOutput(bOn))
        TrySwitchOutput(bOn);
}

bool CVolumeOutMaster::TrySwitchOutput(bool bOn) {
    // The line is asked again: its channels and controls are taken as they are now.
    MIXERLINEA line;
    ZeroMemory(&line, sizeof line);
    line.cbStruct = sizeof line;
    line.dwLineID = m_dwLineId;
    if (m_api.mixerGetLineInfoA(AsMixerObj(m_hMixer.get()), &line, MIXER_GETLINEINFOF_LINEID) !=
        MMSYSERR_NOERROR)
        return false;
    if (line.cControls == 0)
        return true;

    HeapArray<MIXERCONTROLA> controls(line.cControls);
    if (!controls)
        return false;
    for (DWORD i = 0; i < line.cControls; ++i)
        controls[i].cbStruct = sizeof(MIXERCONTROLA);
    MIXERLINECONTROLSA query;
    ZeroMemory(&query, sizeof query);
    query.cbStruct = sizeof query;
    query.dwLineID = line.dwLineID;
    query.cControls = line.cControls;
    query.cbmxctrl = sizeof(MIXERCONTROLA);
    query.pamxctrl = controls.get();
    if (m_api.mixerGetLineControlsA(AsMixerObj(m_hMixer.get()), &query,
                                    MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR)
        return false;

    bool done = true;
    for (DWORD i = 0; i < line.cControls; ++i) {
        const MIXERCONTROLA& control = controls[i];
        LONG value;
        switch (control.dwControlType) {
        case MIXERCONTROL_CONTROLTYPE_MUTE:
            value = bOn ? 0 : 1;
            break;
        case MIXERCONTROL_CONTROLTYPE_SINGLESELECT:
        case MIXERCONTROL_CONTROLTYPE_MUX:
        case MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT:
        case MIXERCONTROL_CONTROLTYPE_MIXER:
            value = bOn ? 1 : 0;
            break;
        default:
            continue;
        }
        DWORD channels = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.cChannels;
        DWORD items =
            (control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) ? control.cMultipleItems : 0;
        // Widened so that a driver's absurd counts cannot wrap the size of the array; such a
        // control is skipped, as it would be again.
        unsigned long long count = static_cast<unsigned long long>(channels) * (items ? items : 1);
        if (count == 0 || count > 0x100000)
            continue;
        HeapArray<MIXERCONTROLDETAILS_BOOLEAN> values(static_cast<size_t>(count));
        if (!values) {
            done = false;
            continue;
        }
        for (size_t k = 0; k < count; ++k)
            values[k].fValue = value;
        MIXERCONTROLDETAILS details =
            ControlDetails(control.dwControlID, channels, items, values.get());
        if (m_api.mixerSetControlDetails(AsMixerObj(m_hMixer.get()), &details,
                                         MIXER_SETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
            done = false;
    }
    return done;
}

void CVolumeOutMaster::SetChangeSink(LEVELCHANGEPROC pfnSink, DWORD dwUserData) {
    m_pfnChangeSink = pfnSink;
    m_dwSinkData = dwUserData;
}

void CVolumeOutMaster::OnControlChange(DWORD dwControlId) {
    if (dwControlId != m_dwControlId)
        return;
    DWORD level = GetLevel();
    if (level == VOLUME_NO_LEVEL)
        return;
    if (m_pfnChangeSink != nullptr)
        m_pfnChangeSink(level, m_dwSinkData);
}
