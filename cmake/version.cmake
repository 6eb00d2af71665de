# The program's version data, in one place: the host's identity, the version-policy check and the Windows
# version block all read it.
set(ZEMBORA_VERSION "1.0.0" CACHE STRING "Program version")
set(ZEMBORA_BUILD_NUMBER "2" CACHE STRING "Program build number")
set(ZEMBORA_COMPANY "Brantoc" CACHE STRING "Company name: the preferences folder and the version block")
set(ZEMBORA_PRODUCT "Zembora" CACHE STRING "Product name: the preferences folder and the version block")
