  #  include <SDL.h>
