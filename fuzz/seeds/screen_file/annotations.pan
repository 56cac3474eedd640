
5
7
Main screen
Valve 1

3
3
Two'lines
