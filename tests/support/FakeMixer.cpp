/*
 * Serves the winmm mixer and wave calls of a MixerApi table from the most recently constructed
 * FakeMixer, reached through a global pointer. A test builds a FakeMixer, sets its fields to shape
 * the device and its refusals, passes api() to the code under test, then reads back the counts,
 * arguments and writes recorded in it. The window functions count and then forward to the real
 * user32 calls. Every function reads the global without a check, so a FakeMixer must exist for as
 * long as the table is called.
 */
#include "FakeMixer.h"

namespace {

// Set by each constructor; a destructor clears it only while it still points at that fake, so
// destroying an older fake leaves a newer one in place.
FakeMixer* g_mixer = nullptr;
// Handed out on successful opens; no function here reads back the handle it is given.
const HMIXER kMixerHandle = reinterpret_cast<HMIXER>(0x4D58);
const HWAVEOUT kWaveHandle = reinterpret_cast<HWAVEOUT>(0x5741);

UINT WINAPI GetNumDevs() {
    return g_mixer->devices;
}

// Records the device even when the open is refused; only a successful open is counted and writes
// the handle.
MMRESULT WINAPI WaveOpen(LPHWAVEOUT out, UINT device, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR,
                         DWORD) {
    g_mixer->openedWaveDevice = device;
    if (g_mixer->waveOpenResult != MMSYSERR_NOERROR)
        return g_mixer->waveOpenResult;
    ++g_mixer->waveOpens;
    *out = kWaveHandle;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI WaveClose(HWAVEOUT) {
    ++g_mixer->waveCloses;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetId(HMIXEROBJ, UINT* id, DWORD) {
    *id = 3;
    return g_mixer->getIdResult;
}

// Callback and flags are kept before the result is chosen, so a refused open still shows how it
// was asked.
MMRESULT WINAPI Open(LPHMIXER out, UINT, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    g_mixer->openCallback = callback;
    g_mixer->openFlags = flags;
    if (g_mixer->openResult != MMSYSERR_NOERROR)
        return g_mixer->openResult;
    ++g_mixer->mixerOpens;
    *out = kMixerHandle;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Close(HMIXER) {
    ++g_mixer->mixerCloses;
    return MMSYSERR_NOERROR;
}

// Counts a call down against the refusals asked for: true when this one is refused.
bool Refused(int& failures) {
    // With failures at 2, the next two calls return true and leave 0; later calls return false,
    // and zero or below never refuses.
    if (failures <= 0)
        return false;
    --failures;
    return true;
}

MMRESULT WINAPI GetLineInfo(HMIXEROBJ, LPMIXERLINEA line, DWORD flags) {
    FakeMixer& m = *g_mixer;
    // The counted refusal comes first, so it applies even without a speakers line; other query
    // kinds are never refused here.
    if (flags == MIXER_GETLINEINFOF_LINEID && Refused(m.lineInfoFailures))
        return MMSYSERR_ERROR;
    if (!m.hasSpeakers)
        return MIXERR_INVALLINE;
    // A component-type query must ask for the speakers; any flag other than the two checked is
    // answered with the speakers line.
    if (flags == MIXER_GETLINEINFOF_COMPONENTTYPE &&
        line->dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS)
        return MIXERR_INVALLINE;
    if (flags == MIXER_GETLINEINFOF_LINEID && line->dwLineID != m.lineId)
        return MIXERR_INVALLINE;
    line->dwLineID = m.lineId;
    lstrcpynA(line->Target.szPname, m.lineName, sizeof line->Target.szPname);
    line->cChannels = m.channels;
    // An all-controls query must then ask for exactly this many.
    line->cControls = static_cast<DWORD>(m.lineControls.size());
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetDevCaps(UINT_PTR, LPMIXERCAPSA caps, UINT size) {
    if (size < sizeof *caps)
        return MMSYSERR_INVALPARAM;
    ZeroMemory(caps, sizeof *caps);
    lstrcpynA(caps->szPname, "Fake mixer", sizeof caps->szPname);
    return MMSYSERR_NOERROR;
}

// Bounds and steps are set only for volume controls; other types keep what the caller's buffer
// held there.
void Describe(const FakeControl& c, MIXERCONTROLA* out) {
    out->dwControlID = c.id;
    out->dwControlType = c.type;
    out->fdwControl = c.flags;
    out->cMultipleItems = c.items;
    if (c.type == MIXERCONTROL_CONTROLTYPE_VOLUME) {
        out->Bounds.dwMinimum = g_mixer->minimum;
        out->Bounds.dwMaximum = g_mixer->maximum;
        out->Metrics.cSteps = g_mixer->steps;
    }
}

MMRESULT WINAPI GetLineControls(HMIXEROBJ, LPMIXERLINECONTROLSA query, DWORD flags) {
    FakeMixer& m = *g_mixer;
    if (query->dwLineID != m.lineId)
        return MIXERR_INVALLINE;
    if (flags == MIXER_GETLINECONTROLSF_ONEBYTYPE) {
        if (!m.hasVolume || query->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
            return MIXERR_INVALCONTROL;
        Describe(m.volume, query->pamxctrl);
        return MMSYSERR_NOERROR;
    }
    if (Refused(m.lineControlsFailures))
        return MMSYSERR_ERROR;
    // The caller's count must equal the list's size, and each entry goes to the matching slot.
    if (query->cControls != m.lineControls.size())
        return MMSYSERR_INVALPARAM;
    for (size_t i = 0; i < m.lineControls.size(); ++i)
        Describe(m.lineControls[i], &query->pamxctrl[i]);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD) {
    FakeMixer& m = *g_mixer;
    if (m.getDetailsResult != MMSYSERR_NOERROR)
        return m.getDetailsResult;
    if (details->dwControlID != m.volume.id)
        return MIXERR_INVALCONTROL;
    auto* values = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails);
    // At most as many channels as channelLevels holds are written; the rest of the caller's array
    // is left as it was.
    for (DWORD i = 0; i < details->cChannels && i < m.channelLevels.size(); ++i)
        values[i].dwValue = m.channelLevels[i];
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI SetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD) {
    FakeMixer& m = *g_mixer;
    if (Refused(m.setDetailsFailures))
        return MMSYSERR_ERROR;
    DetailsWrite write{details->dwControlID, details->cChannels, details->cMultipleItems, {}};
    // Channels times items, or channels alone when items is zero: 2 channels with 3 items copy 6
    // values.
    DWORD count = details->cChannels * (details->cMultipleItems ? details->cMultipleItems : 1);
    auto* values = static_cast<const DWORD*>(details->paDetails);
    write.values.assign(values, values + count);
    // Every accepted write is recorded, whatever control it names; only one to the volume control
    // changes channelLevels.
    m.writes.push_back(write);
    if (details->dwControlID == m.volume.id)
        for (DWORD i = 0; i < details->cChannels && i < m.channelLevels.size(); ++i)
            m.channelLevels[i] = values[i];
    return MMSYSERR_NOERROR;
}

ATOM WINAPI RegisterClassFake(const WNDCLASSEXA* wc) {
    ++g_mixer->classRegistrations;
    return RegisterClassExA(wc);
}

HWND WINAPI CreateWindowFake(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w,
                             int h, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    // Fails without calling the real function, so nothing is created or counted.
    if (g_mixer->windowFails)
        return nullptr;
    HWND hwnd = CreateWindowExA(ex, cls, title, style, x, y, w, h, parent, menu, inst, param);
    if (hwnd) {
        ++g_mixer->windowsCreated;
        g_mixer->window = hwnd;
    }
    return hwnd;
}

BOOL WINAPI UnregisterClassFake(LPCSTR name, HINSTANCE instance) {
    ++g_mixer->classUnregistrations;
    return UnregisterClassA(name, instance);
}

BOOL WINAPI DestroyWindowFake(HWND hwnd) {
    ++g_mixer->windowsDestroyed;
    return DestroyWindow(hwnd);
}

} // namespace

FakeMixer::FakeMixer() {
    g_mixer = this;
}

FakeMixer::~FakeMixer() {
    if (g_mixer == this)
        g_mixer = nullptr;
}

// One static table shared by every fake; ShowWindow is the real function and is not counted.
const MixerApi& FakeMixer::api() {
    static const MixerApi table = {GetNumDevs,
                                   WaveOpen,
                                   WaveClose,
                                   GetId,
                                   Open,
                                   Close,
                                   GetLineInfo,
                                   GetLineControls,
                                   GetDetails,
                                   SetDetails,
                                   RegisterClassFake,
                                   CreateWindowFake,
                                   ::ShowWindow,
                                   DestroyWindowFake,
                                   UnregisterClassFake,
                                   GetDevCaps};
    return table;
}
