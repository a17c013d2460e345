# Sourced by the scripts that start private servers: a free loopback port.

# Whether somebody listens on port, from the kernel's tables (no ss/netstat needed).
port_in_use() {
  local hex
  hex=$(printf '%04X' "$1")
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk -v p=":$hex" '$2 ~ p"$" {found=1} END {exit !found}'
}

# Prints a port between 20000 and 59999 nobody listens on.
pick_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 40000))
    port_in_use "$p" || {
      echo "$p"
      return 0
    }
  done
  echo "no free port found" >&2
  return 1
}
