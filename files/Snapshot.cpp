/*
 * Copies the framebuffer into memory, closes the device, then asks for a name and a drive and
 * writes the copy as a PNG. Copying before the dialog opens keeps the dialog itself out of the
 * picture. Once the copy exists, a guard object releases it on each return.
 */
#include "files/Snapshot.h"

#include "files/FilesGlobals.h"
#include "files/FrameBuffer.h"
#include "files/SaveDialogs.h"
#include "instrument/Prt_Scr_Icon.h"
#include "platform/FileOps.h"
#include "toolkit/MessageBoxes.h"

#include <cstdio>

const char* const PRTSCR_FrameBufferDevice = "/dev/fb0";

namespace {

// Releases the screen copy however the tap ends.
struct CopyGuard {
    ~CopyGuard() { FB_FreeMem(); }
};

void traceError(int rc)
{
    std::printf("Prt_Scr_Icon::mouseReleaseEvent( QMouseEvent* e): Error %d, Openning Frame Buffer\n", rc);
}

}  // namespace

int PRTSCR_TakeSnapshot(Prt_Scr_Icon* icon)
{
    int rc = FB_OpenFramBuffer(PRTSCR_FrameBufferDevice);
    if (rc != 0) {
        FB_CloseFrameBuffer();
        traceError(rc);
        return rc;
    }
    rc = FB_LoadFB_To_Mem_RGB();
    // Closed before the result is tested, so a failed copy does not leave the device open.
    FB_CloseFrameBuffer();
    if (rc != 0) {
        traceError(rc);
        return rc;
    }
    CopyGuard guard;
    if (!Gp_SaveFile2_Form) {
        puts("Prt_Scr_Icon::mouseReleaseEvent( QMouseEvent* e): no save-as dialog");
        return -1;
    }
    Gp_SaveFile2_Form->SetFileName(icon->GetSuggestedFileName());
    Gp_SaveFile2_Form->USB = false;
    // A cancel counts as success: 0 is returned and no folder or file is made.
    if (Gp_SaveFile2_Form->exec() != 1)
        return 0;

    const QString name = Gp_SaveFile2_Form->FileName;
    QString path;
    if (!Gp_SaveFile2_Form->USB) {
        // The instrument's file system provides the folder; a fresh one lacks it.
        platform::makeDir("/pim/Snapshots/");
        path = "/pim/Snapshots/" + name + ".png";
    } else {
        // A -1 ends the snapshot before anything is written.
        if (icon->CheckAndAddUSB_Dir() == -1)
            return -1;
        path = "/udisk/KivaroSnapshots/" + name + ".png";
    }
    // Kept in a variable because constData() points into these bytes while the PNG is written.
    const QByteArray device = path.toUtf8();
    rc = FB_SaveFB_As_PNG(device.constData());
    std::printf("FB_CaptureScreenToPNG(...): FB_SaveFB_As_PNG(...) returned %d\n", rc);
    FB_FreeMem();
    if (rc != 0)
        MSGBOX_Show(MsgBox::Warning, "Snapshot Error", "Can't write " + path);
    puts("Prt_Scr_Icon::mouseReleaseEvent( QMouseEvent* e): Exiting");
    return rc;
}
