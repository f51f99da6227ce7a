#include "ui/KeptStudyOffer.h"

#include "job/StudyJob.h"
#include "ui/MessageBoxes.h"
#include "ui/SideWindows.h"
#include "ui/StudyCheckpoint.h"
#include "ui/fmStudio.h"

#include <QFile>

namespace terzine {

void OfferKeptStudy(TSideWindows& windows) {
    // A study another program still plays is not this one to offer.
    TStudyCheckpointLock lock;
    if (!lock.Take()) return;
    const std::string path = StudyCheckpointPath();
    std::optional<TKeptStudy> kept;
    try {
        kept = ReadKeptStudy(path);
    } catch (const TCheckpointRefused& refused) {
        // Never half read: what cannot go on is gone, and said why.
        RemoveCheckpoint(path);
        ShowPlainMessageBox(
            qobject_cast<QWidget*>(windows.parent()),
            TfrmStudio::tr("Lo studio interrotto non si può riprendere e viene scartato.\n%1")
                .arg(QFile::decodeName(refused.what())));
        return;
    }
    if (kept) windows.ShowStudio().OfferToGoOn(std::move(*kept), std::move(lock));
}

} // namespace terzine
