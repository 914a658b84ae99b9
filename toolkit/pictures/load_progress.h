#pragma once
// The picture the loading form shows while a game loads
// ("LoadingProgress.tga"), drawn whole at the control's origin.
#include "toolkit/control.h"

namespace korv {

class TDXLoadProgress : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXLoadProgress() override;
    TSurf* Picture = nullptr; // "LoadProgressSurf", owned
    void Init() override;
    void Paint() override;
};

} // namespace korv
