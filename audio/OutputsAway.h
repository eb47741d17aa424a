// The outputs that the keys left while they were gone (unplugged, disabled), for one run: their
// own levels could not be put back then, nor their sound switched back on. When one comes back
// and the keys return to it, it is taken up with what is remembered here, not as it is: the
// level it shows then is the host's.
#pragma once

#include <windows.h>

#include "OutputId.h"

class COutputsAway {
  public:
    struct Entry {
        OutputId output;
        int nOwnLevel = -1; // the level to put back; -1 when none was stored
        bool bMuted = false;
    };

    // Remembers an output left while it was gone; the oldest gives way when all places are
    // taken.
    void Remember(const OutputId& output, int nOwnLevel, bool bMuted) {
        if (output.IsEmpty() || (nOwnLevel < 0 && !bMuted))
            return;
        Forget(output);
        if (m_nCount == kPlaces)
            Drop(0);
        m_entries[m_nCount++] = Entry{output, nOwnLevel, bMuted};
    }
    // Takes the entry of `output` out; false when there is none.
    bool Take(const OutputId& output, Entry& entry) {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_entries[i].output.IsSame(output)) {
                entry = m_entries[i];
                Drop(i);
                return true;
            }
        }
        return false;
    }
    void Forget(const OutputId& output) {
        Entry ignored;
        Take(output, ignored);
    }
    void Clear() { m_nCount = 0; }

  private:
    static constexpr int kPlaces = 4;

    void Drop(int i) {
        for (; i + 1 < m_nCount; ++i)
            m_entries[i] = m_entries[i + 1];
        --m_nCount;
    }

    Entry m_entries[kPlaces];
    int m_nCount = 0;
};
