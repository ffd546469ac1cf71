-- The object is a table holding the function; the call passes no receiver, as the script's does not.
local o = {n = 0, add = function(k) return k + 1 end}
local i = 0
local s = 0
while i < 3000000 do s = o.add(s); i = i + 1 end
print(s)
