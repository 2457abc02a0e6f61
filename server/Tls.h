#pragma once
// The local certificate authority that `init` makes for a server on this machine, and the
// certificate it signs for localhost, 127.0.0.1 and ::1.
//
// The authority is name-constrained to exactly those names, so trusting it (the game's
// --ca-file) can never vouch for any other site even if its key leaks. Keys are written 0600.
#include <string>

namespace server {

// Writes ca.crt, ca.key, server.crt and server.key into `folder` (created 0700). Throws
// std::runtime_error on failure.
void MakeLocalCertificates(const std::string& folder);

}  // namespace server
