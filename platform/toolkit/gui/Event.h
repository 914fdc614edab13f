// Events of windows and controls: a callable taking the sender, fired through the application object.
#pragma once

#include <functional>

class QObject;

namespace toolkit {

using Event = std::function<void(QObject* sender)>;

// Runs the event through Application::Dispatch when it is bound; does nothing otherwise.
void Fire(const Event& event, QObject* sender);

} // namespace toolkit
