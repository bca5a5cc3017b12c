#pragma once
#include <QThread>
#include <exception>
#include <functional>

class TDebugForm;

// The receive thread of an open port: it waits for the port, reads what arrives into the
// window's hand-off buffer and has the window thread log, interpret and show it. Everything
// that touches the window runs on the window thread; it deletes itself when it ends.
class TEventThread : public QThread {
    Q_OBJECT
public:
    // Starts at once.
    explicit TEventThread(TDebugForm* Form);

    // Whether the loop blocks in the port's event wait (the polling path sleeps 10 ms).
    static bool UsesEventWait();

protected:
    void run() override;

private:
    void Execute();
    bool ReadChunk();
    // Runs Step on the window thread and waits for it; an exception it raises comes back here.
    void Synchronize(const std::function<void()>& Step);
    bool StopRequested() const { return isInterruptionRequested(); }

    TDebugForm* Form;
};
