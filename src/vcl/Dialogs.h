// src/vcl/Dialogs.h
// The platform's message dialog: a modal box with an icon, a message and buttons.
#pragma once
#include <string>

#include "vcl/Forms.h"

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel, mbHelp, mbAbort, mbRetry, mbIgnore, mbAll };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 9>;

// Shows the message modally, centred on the screen, with the caption of its kind ("Error",
// "Warning", "Information", "Confirm") and returns the modal result of the button pressed
// (mrOk, mrYes ...), or mrCancel when closed otherwise.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
void ShowMessage(const std::string& message);

// The dialog before it is shown, for callers (and tests) that want to look at it.
TForm* CreateMessageDialog(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);

void RegisterDialogsClasses();
