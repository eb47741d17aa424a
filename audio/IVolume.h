// The mixer back-end's interface. Objects are destroyed through their concrete class only.
#pragma once

#include <windows.h>

typedef void (*LEVELCHANGEPROC)(DWORD dwLevel, DWORD dwUserData);

class IVolume {
  public:
    virtual bool IsUsable() = 0;
    virtual void SwitchOutputOn() = 0;
    virtual void SwitchOutputOff() = 0;
    virtual DWORD GetLevelSteps() = 0;
    virtual DWORD GetMinLevel() = 0;
    virtual DWORD GetMaxLevel() = 0;
    virtual DWORD GetLevel() = 0;
    virtual void SetLevel(DWORD dwLevel) = 0;
    virtual void SetChangeSink(LEVELCHANGEPROC pfnSink, DWORD dwUserData) = 0;

  protected:
    ~IVolume() = default;
};

// The marker of a level or bound that could not be read.
constexpr DWORD VOLUME_NO_LEVEL = 0xFFFFFFFF;
