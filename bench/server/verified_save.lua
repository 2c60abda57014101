-- A record save with the replay of the run that earned it: the server replays
-- it in a child process before it stores the score. The body (a JSON object
-- with name, score and the base64 replay) is read from the file in QV_SAVE_BODY.
wrk.method = "POST"
wrk.path = "/classes/HiScore"
wrk.headers["Content-Type"] = "application/json"
local f = assert(io.open(os.getenv("QV_SAVE_BODY"), "rb"))
wrk.body = f:read("*a")
f:close()
