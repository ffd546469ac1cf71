local made = 0; local i = 0
while i < 100000 do
  local a = i; local b = 1; local c = 2; local d = 3; local e = 4; local g = 5; local h = 6
  local j = 7; local k = 8; local l = 9
  local fn = function() return a + b + c + d + e + g + h + j + k + l end
  made = made + fn(); i = i + 1
end
print(made)
