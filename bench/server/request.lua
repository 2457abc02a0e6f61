-- wrk: a GET of the URL given on the command line, or, when $TESS_BODY_FILE names a file, a
-- form POST of that file's contents (GetSavenumber or SetSave of a registered device). A file
-- of several lines holds one body a line (one account each): the requests take them in turn.
local body_file = os.getenv("TESS_BODY_FILE")
local bodies = {}
if body_file and body_file ~= "" then
  local f = assert(io.open(body_file, "rb"))
  for line in f:lines() do
    if line ~= "" then bodies[#bodies + 1] = line end
  end
  f:close()
  wrk.method = "POST"
  wrk.body = bodies[1]
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

local turn = 0
if #bodies > 1 then
  function request()
    turn = turn % #bodies + 1
    return wrk.format(nil, nil, nil, bodies[turn])
  end
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    "FIGURES rps=%.0f p50=%.2fms p99=%.2fms errors=%d non2xx=%d (connect=%d read=%d write=%d timeout=%d)\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, e.connect + e.read + e.write + e.timeout, e.status,
    e.connect, e.read, e.write, e.timeout))
end
