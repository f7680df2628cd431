// The file dialogs and screens that live for the whole program. Start-up
// creates each one, with no parent, no name and no window flags:
//   Gp_SaveFile2_Form       = new SaveFile2_Form(nullptr, nullptr, false, {});
//   Gp_SaveFile_Form        = new SaveFile_Form(nullptr, nullptr, false, {});
//   Gp_ManageResources_Form = new ManageResources_Form(nullptr, nullptr, {});
// and installs the snapshot button's tap (files/Snapshot.h) and the state
// manager's set-up file extension (files/ManageState_Form.h).
#pragma once

class SaveFile2_Form;
class SaveFile_Form;
class ManageResources_Form;

extern SaveFile2_Form* Gp_SaveFile2_Form;
extern SaveFile_Form* Gp_SaveFile_Form;
extern ManageResources_Form* Gp_ManageResources_Form;
