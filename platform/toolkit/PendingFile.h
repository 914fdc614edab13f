// A file written under a name of its own beside its target and moved over the target in one step
// once complete: whoever opens the target finds the old file or the whole new one, never a part,
// and a failed write leaves nothing behind.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <chrono>

namespace toolkit {

// The temporary is ".<target's name>.<8 hex digits>.partial", locked while its writer has it.
// A run killed in the middle leaves it behind; creating one removes such leftovers from the
// folder first: files of that form, of this user, that nobody holds locked and that nobody has
// written to for an hour (the lock alone would do, but not every file system keeps locks).
//
// Writes are held in memory and go to the file in large pieces. Another writer may fill Path()
// by name instead (a library that opens files itself); Commit then moves what it wrote.
class PendingFile : public QIODevice {
public:
    explicit PendingFile(const QString& target);
    ~PendingFile() override;  // removes the temporary unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary and opens the device for writing. False when it cannot be made.
    bool Create();

    // The file whose place is taken (the destination of a symbolic link), and the temporary.
    const QString& Target() const { return target_; }
    const QString& Path() const { return path_; }

    // The errno value of the first failure, 0 while there is none. After a failed write every
    // later one is refused, and Commit fails with the first error.
    int ErrorNumber() const { return error_; }

    // Writes what is held, makes it durable, gives it the permissions of the file it replaces (a
    // new file has those the user's umask gives) and moves it into place. False on failure, with
    // the temporary removed and the target as it was.
    bool Commit();

    bool isSequential() const override { return true; }

    // A name of that form for a temporary beside `target`, for a file that another piece writes
    // and moves (RemoveStale finds it if it is left behind).
    static QString NameBeside(const QString& target);

    static constexpr std::chrono::seconds kStaleAfter = std::chrono::hours(1);
    // Removes the stale temporaries of `folder`, as Create does; returns how many.
    static int RemoveStale(const QString& folder, std::chrono::seconds unusedFor = kStaleAfter);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool WriteHeld();
    bool Fail(int error);

    QString target_;
    QString path_;
    QByteArray held_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

} // namespace toolkit
