// SDL backend lands here.
