#pragma once
// The enter-address dialog ("EnterIPForm"): the player types the address of
// a game to join. OK (1) closes with 1 only for a valid address, which is
// then in Address; Cancel (2) closes with 2. The text typed last stays until
// the next layout, which starts from "127.0.0.1".
#include "platform/net_address.h"
#include "toolkit/form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
} // namespace korv

namespace korv::multiplayer {

inline constexpr int32_t kEnterIpOk = 1, kEnterIpCancel = 2;

class TEnterIPForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageEdit* Edit = nullptr;
    TDXImageButton *OkButton = nullptr, *CancelButton = nullptr;
    int32_t LayoutKind = -1;
    platform::NetAddress Address;
    // The line "test" stands for (test.txt beside the program by default).
    std::function<std::string()> TestLine;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
};

} // namespace korv::multiplayer
