-- A bounded burst at the six result lists: each thread stops after its share of REQUESTS
-- answers; the summary fails the run when any request failed. wrk itself runs for its whole
-- duration, so the burst is timed here, from the first request to the last answer.
local ffi = require("ffi")
ffi.cdef [[
  typedef struct { long tv_sec; long tv_nsec; } timespec;
  int clock_gettime(int clock, timespec* out);
]]
local function now()
  local t = ffi.new("timespec")
  ffi.C.clock_gettime(1, t)  -- CLOCK_MONOTONIC
  return tonumber(t.tv_sec) + tonumber(t.tv_nsec) / 1e9
end
local paths = {
  "/drawvane/4d_draw_list.php?", "/drawvane/toto_draw_list.php?", "/drawvane/sweep_draw_list.php?",
  "/drawvane/toto_statics.php?", "/drawvane/hotnumber.php?", "/drawvane/coldnumber.php?",
}
local total = tonumber(os.getenv("REQUESTS") or "20000")
local threads = tonumber(os.getenv("THREADS") or "4")
local share = math.ceil(total / threads)
local all = {}

function setup(thread)
  thread:set("id", #all)
  table.insert(all, thread)
end

function init(args)
  answered = 0
  next_path = id
  started = now()
end

function request()
  next_path = next_path % #paths + 1
  return wrk.format("GET", paths[next_path])
end

function response(status, headers, body)
  answered = answered + 1
  if answered >= share then
    finished = now()
    wrk.thread:stop()
  end
end

function done(summary, latency, requests)
  local e = summary.errors
  local failed = e.connect + e.read + e.write + e.timeout + e.status
  local first, last = math.huge, 0
  for _, t in ipairs(all) do
    first = math.min(first, t:get("started"))
    last = math.max(last, t:get("finished") or math.huge)
  end
  local seconds = last - first
  io.write(string.format("burst: %d requests in %.3f s: %.0f requests/s, %.1f MB/s sent\n",
    summary.requests, seconds, summary.requests / seconds, summary.bytes / seconds / 1e6))
  io.write(string.format("latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
  io.write(string.format("failed %d (connect %d, read %d, write %d, timeout %d, status %d)\n",
    failed, e.connect, e.read, e.write, e.timeout, e.status))
  if failed > 0 or summary.requests < total then os.exit(1) end
end
