#pragma once

namespace Qirvo {

/// What the program calls itself, in its version output and its registration.
inline constexpr char DisplayName[] = "Norvalink EventsWatcher";
inline constexpr char ProgramVersion[] = "";

/// The friendly name of its own row among the services, and the default prefix of its trace files.
inline constexpr char OwnServiceName[] = "EventsWatcher";

}  // namespace Qirvo
