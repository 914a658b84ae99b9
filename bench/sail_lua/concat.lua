-- The same algorithm as BM_SailConcat: n characters appended one by one.
local n = tonumber((...) or "20000")
local s = ''
for i = 1, n do s = s .. 'x' end
assert(#s == n)
