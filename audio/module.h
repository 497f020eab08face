#pragma once
// Start-up and shutdown of the audio library (the launcher calls these from
// main, in module order).

namespace zel::audio {

/// Creates AudioFilterFactory, then runs the filter modules' start-up, which
/// add the gain and down-mix filters. Call once, before any other thread
/// uses the factory.
void InitialiseAudio();

/// Destroys AudioFilterFactory. Filters already made stay valid.
void FinaliseAudio();

} // namespace zel::audio
