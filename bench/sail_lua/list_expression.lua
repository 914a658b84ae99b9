-- The same algorithm as BM_SailListExpression: append n values of an
-- expression, then sum them.
local n = tonumber((...) or "100000")
local l = {}
for i = 1, n do l[#l + 1] = i % 1000 end
local s = 0
for _, x in ipairs(l) do s = s + x end
local q, r = n // 1000, n % 1000
assert(s == q * 499500 + r * (r + 1) // 2)
