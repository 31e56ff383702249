# effect/: the renderer, Velmora.dll.
velmora_sources(PURE_SOURCES scene.cpp frame_clock.cpp pace_rule.cpp rest_rule.cpp run_state.cpp screen_geometry.cpp mipmaps.cpp)
velmora_sources(EFFECT_CODE_SOURCES renderer.cpp display.cpp rendering_context.cpp rest_windows.cpp draw.cpp texture.cpp
                                    snapshot_loader.cpp pace_windows.cpp surface.cpp escape_watch.cpp)
velmora_sources(EFFECT_ENTRY main.cpp)
# Its own hook point, empty but in the benchmark's build.
velmora_sources(NO_EFFECT_HOOKS effect_hooks.cpp)
velmora_sources(EFFECT_RESOURCES effect.rc)
