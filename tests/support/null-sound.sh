# Sourced by test scripts: start_null_sound DIR starts a private PulseAudio whose only output
# is a null sink (test machines have no sound card), with its runtime files under DIR, and
# stops it when the script exits. XDG_RUNTIME_DIR and HOME point into DIR afterwards.
start_null_sound() {
  local dir=$1
  mkdir -p "$dir/runtime" "$dir/home"
  chmod 700 "$dir/runtime"
  export XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home"
  unset PULSE_SERVER
  pulseaudio --daemonize=no --exit-idle-time=-1 --system=false --disallow-exit -n \
    --load="module-null-sink sink_name=silent" --load=module-native-protocol-unix \
    >"$dir/pulseaudio.log" 2>&1 &
  NULL_SOUND_PID=$!
  trap 'kill "$NULL_SOUND_PID" 2>/dev/null; wait "$NULL_SOUND_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    if ! kill -0 "$NULL_SOUND_PID" 2>/dev/null; then
      echo "FAIL: the sound server did not start" >&2
      cat "$dir/pulseaudio.log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "FAIL: no sound server after 10 s" >&2
  return 1
}
