// Small helpers shared by the tests.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh folder that disappears with the object.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

inline QString FixturePath(const QString& name)
{
    return QDir(QStringLiteral(VORTA_FIXTURES)).filePath(name);
}

} // namespace testsupport
