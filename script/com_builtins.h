#pragma once
// The unit command built-ins: the 60 Com built-ins and their 60 AddCom twins.
namespace korv {

// Binds ComMoveXY .. ComBuildBehemoth and AddComMoveXY .. AddComBuildBehemoth.
void RegisterComBuiltins();

} // namespace korv
