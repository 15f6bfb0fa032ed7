#pragma once
// The texts the update check shows the user, word for word (two blanks after a full stop where
// the program has always had them).
#include <QString>

namespace velmix::update {

inline const QString kUpdateAvailableText =
    QStringLiteral("An update is available.  Do you wish to install it?");
inline const QString kNoUpdateFoundText = QStringLiteral("No update found");
inline const QString kDownloadErrorText =
    QStringLiteral("There was a problem in downloading or checking for the update.\n"
                   "Either your internet connection is down or our website is temporarily "
                   "unavailable.\n"
                   "If problem persists, please contact support.");
inline const QString kCannotExecuteText = QStringLiteral("Unable to execute install program");
inline const QString kCancelDownloadText = QStringLiteral("Cancel download?");
inline const QString kDownloadingCaption = QStringLiteral("Downloading Update");
inline const QString kDownloadCompleteText = QStringLiteral("Download complete");
// The action name the save prompt shows before a check.
inline const QString kCheckForUpdateAction = QStringLiteral("Check For Update");

} // namespace velmix::update
