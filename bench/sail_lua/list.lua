-- The same algorithm as BM_SailList: append n elements, then sum them.
local n = tonumber((...) or "100000")
local l = {}
for i = 1, n do l[#l + 1] = i end
local s = 0
for _, x in ipairs(l) do s = s + x end
assert(s == n * (n + 1) / 2) -- "/" so that LuaJIT runs it too
