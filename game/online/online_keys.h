#pragma once
// Names the online services store or read, spelled as they are stored.
namespace online::keys {

/// Save-store keys: the logged-in user's session token and name on this device.
inline constexpr const char* kSessionToken = "sessionToken";
inline constexpr const char* kSessionUser = "sessionUser";

/// settings.toml: where the backend is (default: the local server `make play` starts).
inline constexpr const char* kBackendUrlSetting = "backend_url";
inline constexpr const char* kDefaultBackendUrl = "http://127.0.0.1:8642";

}  // namespace online::keys
