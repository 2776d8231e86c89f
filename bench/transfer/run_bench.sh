#!/usr/bin/env bash
# Times a search of the program against a local server beside curl's command-line tool fetching
# the same files over one connection with the same protocol: plain FTP (vsftpd) for 1,000 files
# of 4 KB and for 10 files of 20 MB; FTP with explicit TLS (vsftpd, ftpes://, a certificate issued
# by a CA made for the run) and SFTP (the tests' asyncssh server, sftp://) for 1,000 files of 4 KB.
# Prints each time, the ratio (goal: at most 1.3 x curl) and the peak memory of each side.
#
# Usage: bench/transfer/run_bench.sh [build dir]   (run as root: installs vsftpd and asyncssh when
# missing and starts the servers on 127.0.0.1 with their own configuration, vsftpd serving a
# temporary folder to anonymous logins, so no account is added and no system file is changed;
# the folder and the servers go at the end). QV_TRANSFER_BENCH_QUICK=1 runs small scenarios, to
# check the set-up; QV_BENCH_COUNT=<n> uses n small files instead of 1,000 (the labels keep
# "1000"); QV_BENCH_LARGE=0 leaves the 20 MB files out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${QV_BUILD_DIR:-$root/build}}
source "$root/scripts/lib/vsftpd_tls.sh"
bench=$build/bench/transfer/bench_transfer_search
[ -x "$bench" ] || cmake --build "$build" --target bench_transfer_search >/dev/null

need=()
command -v vsftpd >/dev/null || [ -x /usr/sbin/vsftpd ] || need+=(vsftpd)
command -v curl >/dev/null || need+=(curl)
/usr/bin/python3 -c 'import asyncssh, cryptography' 2>/dev/null || need+=(python3-asyncssh)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
VSFTPD=$(command -v vsftpd || echo /usr/sbin/vsftpd)

# Anonymous logins need no account of their own: the sessions run as "ftp", the account the
# vsftpd package keeps for them, chrooted to the served folder, and any password is taken.
user=anonymous
password=qv-bench-pw
if ! id ftp >/dev/null 2>&1; then
    echo "vsftpd's account \"ftp\" for anonymous sessions is missing: reinstall vsftpd" >&2
    exit 1
fi

work=$(mktemp -d /tmp/qv-bench-transfer.XXXXXX)
chmod 755 "$work"
mkdir -m 755 "$work/empty" # vsftpd's secure chroot folder: empty, not writable by the sessions
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || stop_server
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Certificates for the TLS server: a CA (given to both sides) and a certificate it issued.
certs=$work/certs
mkdir -p "$certs"
/usr/bin/python3 "$root/tests/support/makecerts.py" "$certs"
chmod 755 "$certs"

# start_server <protocol> <root>: the server of the protocol in a background job.
start_server() {
    if [ "$1" = sftp ]; then
        start_sftp_server "$2"
    else
        start_vsftpd "$@"
    fi
}

# start_sftp_server <root>: the tests' SFTP server, whose key goes into a known_hosts file.
start_sftp_server() {
    : >"$work/sftp.out"
    /usr/bin/python3 "$root/tests/support/sftpserver.py" --root "$1" --user "$user" \
        --password "$password" --host-key "$work/sftp_key" --config "$work/sftp.json" \
        --events /dev/null >"$work/sftp.out" &
    server_pid=$!
    for _ in $(seq 100); do
        port=$(sed -n 's/^LISTENING //p' "$work/sftp.out")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "the SFTP server did not start" >&2; exit 1; }
    echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/sftp_key.pub")" >"$work/known_hosts"
    host_sha256=$(ssh-keygen -l -E sha256 -f "$work/sftp_key.pub" | awk '{print $2}' | sed 's/^SHA256://')
}

# start_vsftpd <ftp|ftpes> <ftp root>: vsftpd in the foreground of a background job, chrooted to
# the root; with TLS required for login and data, and session reuse on data connections.
start_vsftpd() {
    local tls=$1
    shift
    port=$(free_port)
    local pasv=$((30000 + RANDOM % 20000))
    cat >"$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
seccomp_sandbox=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$1
local_enable=NO
write_enable=NO
pasv_enable=YES
pasv_min_port=$pasv
pasv_max_port=$((pasv + 8000))
pam_service_name=vsftpd
userlist_enable=NO
xferlog_enable=NO
secure_chroot_dir=$work/empty
max_per_ip=0
max_clients=0
CONF
    if [ "$tls" = ftpes ]; then
        vsftpd_tls_lines "$certs/signed.pem" "$certs/signed.key" >>"$work/vsftpd.conf"
    fi
    "$VSFTPD" "$work/vsftpd.conf" &
    server_pid=$!
    for _ in $(seq 50); do
        curl -s -o /dev/null --ssl --cacert "$certs/ca.pem" "ftp://$user:$password@127.0.0.1:$port/" &&
            return 0
        sleep 0.1
    done
    echo "vsftpd did not start" >&2
    exit 1
}

stop_server() {
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

# scenario <label> <folder name> <count> <bytes each> <ftp|ftpes|sftp>
scenario() {
    local label=$1 name=$2 count=$3 size=$4 protocol=$5
    local ftproot=$work/$name/root accounts=$work/$name/root/u/vantrelle/accounts
    mkdir -p "$accounts" "$work/$name/curl"
    chmod -R 755 "$work/$name"
    /usr/bin/python3 - "$accounts" "$count" "$size" <<'PY'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
line = b"Ann Smith|12 Main Street|Cork|021 555 0199|ann@example.com\n"
body = (b"Name|Street|Town|Phone|Mail\n" + line * (size // len(line) + 1))[:size - 1] + b"\n"
for i in range(count):
    with open(os.path.join(folder, "MERGE%04d.LET" % i), "wb") as f:
        f.write(body)
PY
    chmod 644 "$accounts"/*
    start_server "$protocol" "$ftproot"

    # curl: the listing, then every file, all over one connection; ours: the address as typed.
    local config=$work/$name/curl.cfg base="ftp://127.0.0.1:$port/%2Fu/vantrelle/accounts"
    local address="127.0.0.1:$port" curl_tls=() trust=()
    case $protocol in
    ftpes)
        address="ftpes://127.0.0.1:$port"
        curl_tls=(--ssl-reqd --cacert "$certs/ca.pem")
        trust=("$certs/ca.pem")
        ;;
    sftp)
        base="sftp://127.0.0.1:$port/u/vantrelle/accounts"
        address="sftp://127.0.0.1:$port"
        curl_tls=(--hostpubsha256 "$host_sha256")
        trust=("" "$work/known_hosts")
        ;;
    esac
    : >"$config"
    for f in $(ls "$accounts"); do
        printf 'url = "%s/%s"\noutput = "%s/curl/%s"\n' "$base" "$f" "$work/$name" "$f" >>"$config"
    done
    # Best of three runs of each side: the machine is shared, and the best run shows the cost of
    # the work itself.
    local t0 t1 ms curl_ms=999999999 curl_kb=0 ours ours_ms=999999999 ours_kb=0 ours_files=0
    for _ in 1 2 3; do
        rm -f "$work/$name/curl/"*
        t0=$(date +%s%N)
        curl -s "${curl_tls[@]}" -l -u "$user:$password" "$base/" -o /dev/null
        /usr/bin/time -f %M -o "$work/curl.mem" curl -s "${curl_tls[@]}" -u "$user:$password" \
            -K "$config"
        t1=$(date +%s%N)
        ms=$(((t1 - t0) / 1000000))
        [ "$ms" -lt "$curl_ms" ] && curl_ms=$ms
        curl_kb=$(cat "$work/curl.mem")

        ours=$(/usr/bin/time -f "cpu_s=%U+%S" "$bench" "$address" "$user" "$password" "${trust[@]}" 2>&1 | grep -v XDG | tr "\n" " ")
        echo "  search: $ours" >&2
        ms=$(sed -E 's/.*search_ms=([0-9]+).*/\1/' <<<"$ours")
        [ "$ms" -lt "$ours_ms" ] && ours_ms=$ms
        ours_kb=$(sed -E 's/.*peak_kb=([0-9]+).*/\1/' <<<"$ours")
        ours_files=$(sed -E 's/.*files=([0-9]+).*/\1/' <<<"$ours")
    done
    stop_server
    [ "$ours_files" = "$count" ] || { echo "search found $ours_files of $count files" >&2; exit 1; }
    printf '%-18s %10d %10d %7.2fx %15d %13d\n' "$label" "$ours_ms" "$curl_ms" \
        "$(/usr/bin/python3 -c "print($ours_ms / max($curl_ms, 1))")" "$ours_kb" "$curl_kb"
    rm -rf "$work/$name"
}

printf '%-18s %10s %10s %8s %15s %13s\n' scenario search_ms curl_ms ratio search_peak_kb curl_peak_kb
small=${QV_BENCH_COUNT:-1000}
if [ "${QV_TRANSFER_BENCH_QUICK:-0}" = 1 ]; then
    small=20
    scenario "20 x 4 KB" small "$small" 4096 ftp
    scenario "2 x 1 MB" large 2 $((1024 * 1024)) ftp
else
    scenario "1000 x 4 KB" small "$small" 4096 ftp
    [ "${QV_BENCH_LARGE:-1}" = 0 ] || scenario "10 x 20 MB" large 10 $((20 * 1024 * 1024)) ftp
fi
scenario "ftpes 1000 x 4 KB" small-ftpes "$small" 4096 ftpes
scenario "sftp 1000 x 4 KB" small-sftp "$small" 4096 sftp
echo "best of 3 runs each; goal: ratio <= 1.30; search peak memory about the same in both rows"
