// chain tests follow
