#pragma once
// The toolkit's widgets in one include, and how a screen is put together.
//
// A screen is a TDXForm under the Desktop. It makes its controls once, in
// FormCreate, as children of itself (TDXControl::Make<T>(parent, left, top,
// width, height, name)), and shows itself with Show() or, as a dialog, with
// ShowModal(), which runs a nested message loop until ModalResult is set and
// returns it. Buttons deliver their CommandId to the form's Command; keys
// the focused control does not take reach the form's KeyDown; Tab moves the
// focus through the controls with TabStop.
//
//   class TAskName : public TDXForm {
//   public:
//       using TDXForm::TDXForm;
//       void FormCreate() override {
//           edit = Make<TDXEdit>(this, 10, 30, 200, 20, u"Name");
//           auto* ok = Make<TDXGenericButton>(this, 10, 60, 90, 22, u"Ok");
//           ok->SetCommand(kTextOk);   // caption and hot key from the language texts
//           ok->Default = true;        // Enter clicks it (unless a focused edit takes it:
//           edit->OnEnter = [ok](TDXControl*) { ok->Click(); };  // then the edit passes it on)
//       }
//       void Command(int32_t id) override { if (id == kTextOk) ModalResult = id; }
//       TDXEdit* edit = nullptr;
//   };
//   auto* dialog = TDXControl::Make<TAskName>(Desktop, 0, 0, 220, 90, u"AskName");
//   dialog->CenterOnScreen();
//   if (dialog->ShowModal() == kTextOk) use(dialog->edit->Text);
//
// Plain widgets take their colours and fonts from the UI colour table
// (Interface\UIColors.txt); skinned looks come from the interface definition
// files (interface_files.h) built into child pictures (element_pieces.h).
// Everything here belongs to the main thread.
#include "toolkit/checkbox.h"
#include "toolkit/color_panel.h"
#include "toolkit/combobox.h"
#include "toolkit/edit.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/generic_button.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/scrollbar.h"
#include "toolkit/text_piece.h"
