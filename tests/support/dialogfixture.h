#pragma once
// Helpers for the dialog tests: widgets by object name, a project with a few slides, and the
// commands run modally with their dialogs answered from the test.
#include "editor/dialogs/scopedwrites.h"
#include "modalscript.h"
#include "store/projectstore.h"
#include "testutils.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace velmix::test {

// The named child of `parent`; fails the test when it is missing.
template <typename T> T* child(const QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Three slides; the middle one is on the canvas.
struct SlideProject {
    ProjectStore store;
    QList<QByteArray> all{"/pictures/a.jpg", "/pictures/b.jpg", "/pictures/c.jpg"};

    ScopeSlides selection(QList<QByteArray> selected = {}) const {
        return {all[1], std::move(selected), all};
    }
};

// Runs `command` (which opens a modal dialog) and lets `answer` work the dialog.
inline bool runWithDialog(const std::function<bool()>& command,
                          const std::function<void(QWidget*)>& answer) {
    ModalScript script({answer});
    const bool result = command();
    EXPECT_EQ(script.pending(), 0) << "the dialog never opened";
    return result;
}

} // namespace velmix::test
