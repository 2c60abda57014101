-- A new board record per request (each commit is durable: synchronous=FULL / fsync).
wrk.method = "POST"
wrk.path = "/classes/HiScore"
wrk.headers["Content-Type"] = "application/json"
local n = 0
request = function()
  n = n + 1
  return wrk.format(nil, nil, nil, '{"name":"bench' .. n .. '","score":' .. (n % 5000) .. '}')
end
