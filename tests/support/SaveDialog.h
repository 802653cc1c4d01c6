// Answers the file dialog that a save command opens: once it is up, the file name it offers is
// kept in offered and the dialog is given path and confirmed (Qt tests only).
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace vorlith::test {

inline void AnswerSaveDialog(const QString& path, QString& offered) {
    QTimer::singleShot(100, [path, &offered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        offered = dialog->nameFilters().join('|') + " " + name->text();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

} // namespace vorlith::test
