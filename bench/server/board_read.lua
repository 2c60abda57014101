-- The ranking board's list: top 30 by score.
wrk.method = "POST"
wrk.path = "/classes/HiScore/query"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"order":"-score","limit":30}'
