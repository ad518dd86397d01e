# The Debian package (make package), made by CPack from the install rules.
