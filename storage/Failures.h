#pragma once
#include <QString>

#include <exception>

namespace qlr {

// What a storage or cipher failure means, in the user's words: the engine's
// own text ("exec: attempt to write a readonly database") is never shown.
// Commands put this under their own first line ("... could not be saved.").
QString DescribeFailure(const std::exception& e);
// The same for a failure carried out of the code that met it; a null one is
// no failure, and anything not derived from std::exception is unexpected.
QString DescribeFailure(const std::exception_ptr& failure);

// Whether the failure says the journal cannot be written at all (read-only
// file or folder), as opposed to one refused write.
bool IsReadOnlyFailure(const std::exception& e);

}  // namespace qlr
